// Stand-in for the session's character calls until the session flow is built: spawns and kill messages are counted
// and the last message kept, a kill (kinds 1 and 2) posts its line on each local player's message display; no slot is
// blocked, the unlocked heroes are noted, nothing is sent.
#include "Source/net/NetCharacterServices.h"

#include "Source/hud/MessageDisplay.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"

namespace {
GameMessageRecord s_lastMessage;
uint32_t s_playerSpawns = 0;
bool s_heroUnlocked[8][2] = {};
}  // namespace

bool NetIsClient() { return false; }
void NetSetPlayerAwaitingSpawn(int32_t, bool) {}
void NetRefreshSpectatorTarget(int32_t) {}
void NetOnPlayerReady(int32_t) {}
void NetOnPlayerNotReady(int32_t) {}
bool NetIsSpawnBlocked(int32_t) { return false; }
void NetOnPlayerSpawned(int32_t, int32_t) { ++s_playerSpawns; }
void NetSendCharacterSpawned(Character*) {}
void NetRequestEntityRemoval(void*) {}

void NetSetHeroUnlocked(int32_t team) {
    if (team >= 0 && team < 8) s_heroUnlocked[team][0] = s_heroUnlocked[team][1] = true;
}
bool NetIsHeroUnlocked(int32_t team) { return team >= 0 && team < 8 && s_heroUnlocked[team][0]; }

void SendGameMessageEvent(int32_t kind, Character* victim, Character* killer, uint32_t entityClass,
                          uint32_t weaponClass, int32_t otherTeam, int32_t) {
    const uint32_t count = s_lastMessage.count + 1;
    s_lastMessage = {kind,        victim != nullptr ? victim->GetIndex() : -1,
                     killer != nullptr ? killer->GetIndex() : -1,
                     entityClass, weaponClass,
                     otherTeam,   count};
    if (kind != 1 && kind != 2) return;
    for (int local = 0; local < GetLocalPlayerCount(); ++local) {
        const Character* own = GetLocalPlayerCharacter(local);
        MessageDisplay* display = MessageDisplay::GetInstance(local, 0);
        if (own != nullptr && display != nullptr) display->PostKillMessage(killer, victim, Team::GetByIndex(own->team));
    }
}

const GameMessageRecord& GetLastGameMessage() { return s_lastMessage; }
uint32_t GetNetPlayerSpawnCount() { return s_playerSpawns; }

void ResetNetCharacterServices() {
    s_lastMessage = GameMessageRecord();
    s_playerSpawns = 0;
    for (auto& team : s_heroUnlocked) team[0] = team[1] = false;
}
