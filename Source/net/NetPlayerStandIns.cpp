// Stand-in for the session's player table and roles until the network subsystem is built: a local game of
// one player; every value is what a test or the script set, and nothing is sent.
#include "Source/net/NetPlayerServices.h"

#include "base/KtlString.h"

namespace {

constexpr int32_t kTeams = 8;
constexpr int kNameSize = 32;

struct Slot {
    bool inUse = false;
    bool firstPerson = false;
    int32_t team = 0;
    char name[kNameSize] = {};
};

int32_t s_localPlayers = 1;
int32_t s_playerLimit = 16;
uint32_t s_tickStamps = 0;
uint32_t s_tickCounter = 0;
Slot s_slots[kNetPlayerSlots];
bool s_countdown = false;
bool s_forceTeam1 = false;
int32_t s_reinforcementOverride[kTeams] = {-1, -1, -1, -1, -1, -1, -1, -1};
int32_t s_heroCharacter[kTeams] = {-1, -1, -1, -1, -1, -1, -1, -1};
int32_t s_heroPlayer[kTeams] = {-1, -1, -1, -1, -1, -1, -1, -1};

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kNetPlayerSlots; }
bool ValidTeam(int32_t team) { return team >= 0 && team < kTeams; }

}  // namespace

int32_t GetLocalPlayerIndex(int32_t playerIndex) {
    return playerIndex >= 0 && playerIndex < s_localPlayers ? playerIndex : -1;
}
int32_t GetLocalPlayerCount() { return s_localPlayers; }
void SetLocalPlayerCount(int32_t count) { s_localPlayers = count < 0 ? 0 : (count > 2 ? 2 : count); }
int32_t GetSessionPlayerLimit() { return s_playerLimit; }
void SetSessionPlayerLimit(int32_t limit) {
    s_playerLimit = limit < 0 ? 0 : (limit > kNetPlayerSlots ? kNetPlayerSlots : limit);
}

void NetStampPlayerTick(int32_t playerIndex) {
    if (playerIndex >= 0) ++s_tickStamps;
}
uint32_t GetNetPlayerTickStampCount() { return s_tickStamps; }
uint32_t GetNetTickCounter() { return s_tickCounter; }
void SetNetTickCounter(uint32_t ticks) { s_tickCounter = ticks; }
int32_t GetNetTickRate() { return 20; }

bool GetNetPlayerFirstPerson(int32_t slot) { return ValidSlot(slot) && s_slots[slot].firstPerson; }
void SetNetPlayerFirstPerson(int32_t slot, bool firstPerson) {
    if (ValidSlot(slot)) s_slots[slot].firstPerson = firstPerson;
}
bool IsPlayerSlotInUse(int32_t slot) { return ValidSlot(slot) && s_slots[slot].inUse; }
void SetPlayerSlotInUse(int32_t slot, bool inUse) {
    if (ValidSlot(slot)) s_slots[slot].inUse = inUse;
}
const char* GetNetPlayerName(int32_t slot) { return ValidSlot(slot) ? s_slots[slot].name : ""; }
void SetNetPlayerName(int32_t slot, const char* name) {
    if (ValidSlot(slot)) StringCopy(s_slots[slot].name, name != nullptr ? name : "", kNameSize);
}
int32_t GetNetPlayerTeam(int32_t slot) { return ValidSlot(slot) ? s_slots[slot].team : 0; }
void SetNetPlayerTeam(int32_t slot, int32_t team) {
    if (ValidSlot(slot)) s_slots[slot].team = team;
}

bool IsPreGameCountdownActive() { return s_countdown; }
void SetPreGameCountdownActive(bool active) { s_countdown = active; }
bool IsForceHumansOntoTeam1() { return s_forceTeam1; }
void SetForceHumansOntoTeam1(bool on) { s_forceTeam1 = on; }
int32_t NetReinforcementOverride(int32_t team) { return ValidTeam(team) ? s_reinforcementOverride[team] : -1; }
void SetNetReinforcementOverride(int32_t team, int32_t count) {
    if (ValidTeam(team)) s_reinforcementOverride[team] = count;
}
int32_t GetDesignatedHeroCharacter(int32_t team) { return ValidTeam(team) ? s_heroCharacter[team] : -1; }
void SetDesignatedHeroCharacter(int32_t team, int32_t characterIndex) {
    if (ValidTeam(team)) s_heroCharacter[team] = characterIndex;
}
int32_t GetActiveHeroPlayer(int32_t team) { return ValidTeam(team) ? s_heroPlayer[team] : -1; }
void SetActiveHeroPlayer(int32_t team, int32_t playerIndex) {
    if (ValidTeam(team)) s_heroPlayer[team] = playerIndex;
}

void ResetNetPlayerTable() {
    s_localPlayers = 1;
    s_playerLimit = 16;
    s_tickStamps = 0;
    s_tickCounter = 0;
    for (Slot& slot : s_slots) slot = Slot();
    s_countdown = false;
    s_forceTeam1 = false;
    for (int32_t t = 0; t < kTeams; ++t) {
        s_reinforcementOverride[t] = -1;
        s_heroCharacter[t] = -1;
        s_heroPlayer[t] = -1;
    }
}
