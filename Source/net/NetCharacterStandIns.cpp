// Stand-in for the session's character calls until the session flow is built: spawns are counted, no slot is
// blocked, the unlocked heroes are noted.
#include "Source/net/NetCharacterServices.h"

namespace {
uint32_t s_playerSpawns = 0;
bool s_heroUnlocked[8][2] = {};
}  // namespace

void NetSetPlayerAwaitingSpawn(int32_t, bool) {}
void NetRefreshSpectatorTarget(int32_t) {}
void NetOnPlayerReady(int32_t) {}
void NetOnPlayerNotReady(int32_t) {}
bool NetIsSpawnBlocked(int32_t) { return false; }
void NetOnPlayerSpawned(int32_t, int32_t) { ++s_playerSpawns; }

void NetSetHeroUnlocked(int32_t team) {
    if (team >= 0 && team < 8) s_heroUnlocked[team][0] = s_heroUnlocked[team][1] = true;
}
bool NetIsHeroUnlocked(int32_t team) { return team >= 0 && team < 8 && s_heroUnlocked[team][0]; }

uint32_t GetNetPlayerSpawnCount() { return s_playerSpawns; }

void ResetNetCharacterServices() {
    ResetGameMessageRecord();
    s_playerSpawns = 0;
    for (auto& team : s_heroUnlocked) team[0] = team[1] = false;
}
