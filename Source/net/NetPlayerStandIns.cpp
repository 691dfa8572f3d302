// Stand-in for the session values of the session flow (player limit, bot count, first-person choices, launch overrides, the slots' kill, death and capture totals) until those parts are built: every value is what a test or the script set.
#include "Source/net/NetPlayerServices.h"

#include "Source/net/HeroState.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTransport.h"

namespace {

// Valid team numbers are 0 to 7. The override array's initializer lists one -1 per team, so
// raising this needs more entries there, or the new teams would start at 0, which counts as a real
// override.
constexpr int32_t kTeams = 8;

int32_t s_playerLimit = 16;
int32_t s_botCount = kDefaultSessionBots;
uint32_t s_tickStamps = 0;
bool s_firstPerson[kNetPlayerSlots] = {};
int32_t s_reinforcementOverride[kTeams] = {-1, -1, -1, -1, -1, -1, -1, -1};
struct SlotTotals {
    int32_t kills = 0, deaths = 0, captures = 0;
} s_totals[kNetPlayerSlots];

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kNetPlayerSlots; }
bool ValidTeam(int32_t team) { return team >= 0 && team < kTeams; }

}  // namespace

int32_t GetSessionPlayerLimit() { return s_playerLimit; }
void SetSessionPlayerLimit(int32_t limit) {
    // Held within 0 and the slot count: -5 becomes 0 and 100 becomes 64.
    s_playerLimit = limit < 0 ? 0 : (limit > kNetPlayerSlots ? kNetPlayerSlots : limit);
}

int32_t GetSessionBotCount() { return s_botCount; }
void SetSessionBotCount(int32_t bots) { s_botCount = bots < 0 ? 0 : (bots > kMaxSessionBots ? kMaxSessionBots : bots); }

void CountNetPlayerTickStamp() { ++s_tickStamps; }
uint32_t GetNetPlayerTickStampCount() { return s_tickStamps; }
// No counter of its own: reads and writes go straight to the player table's local tick.
uint32_t GetNetTickCounter() { return GetLocalNetTick(); }
void SetNetTickCounter(uint32_t ticks) { SetLocalNetTick(ticks); }
int32_t GetNetTickRate() { return GetNetTicksPerSecond(); }

bool GetNetPlayerFirstPerson(int32_t slot) { return ValidSlot(slot) && s_firstPerson[slot]; }
void SetNetPlayerFirstPerson(int32_t slot, bool firstPerson) {
    if (ValidSlot(slot)) s_firstPerson[slot] = firstPerson;
}

// Changes the same bit in the host, client and previous masks, because IsPlayerSlotInUse reads the
// client mask on a client view and the previous mask otherwise. Setting only one would make the
// slot look connected on one side and absent on the other.
void SetPlayerSlotInUse(int32_t slot, bool inUse) {
    if (!ValidSlot(slot)) return;
    const uint64_t bit = uint64_t{1} << slot;
    auto apply = [&](uint64_t mask) { return inUse ? (mask | bit) : (mask & ~bit); };
    SetConnectedPlayersMask(apply(GetHostConnectedMask()), apply(GetClientConnectedMask()));
    SetPreviousConnectedMask(apply(GetPreviousConnectedMask()));
}

void SetPreGameCountdownActive(bool active) { SetPreGameCountdown(active); }
bool IsForceHumansOntoTeam1() { return GetForceHumansOntoTeam1Flag(); }
void SetForceHumansOntoTeam1(bool on) { ForceHumansOntoTeam1Flag(on); }

// -1 means no override, so 0 remains usable as a real count.
int32_t NetReinforcementOverride(int32_t team) { return ValidTeam(team) ? s_reinforcementOverride[team] : -1; }
void SetNetReinforcementOverride(int32_t team, int32_t count) {
    if (ValidTeam(team)) s_reinforcementOverride[team] = count;
}

void NetPeerSetKills(int32_t slot, int32_t kills) {
    if (ValidSlot(slot)) s_totals[slot].kills = kills;
}
void NetPeerSetDeaths(int32_t slot, int32_t deaths) {
    if (ValidSlot(slot)) s_totals[slot].deaths = deaths;
}
void NetPeerSetCaptures(int32_t slot, int32_t captures) {
    if (ValidSlot(slot)) s_totals[slot].captures = captures;
}
int32_t NetPeerGetKills(int32_t slot) { return ValidSlot(slot) ? s_totals[slot].kills : 0; }
int32_t NetPeerGetDeaths(int32_t slot) { return ValidSlot(slot) ? s_totals[slot].deaths : 0; }
int32_t NetPeerGetCaptures(int32_t slot) { return ValidSlot(slot) ? s_totals[slot].captures : 0; }

// Puts back the defaults held here, then those of the player table. Clearing the force flag does
// not move anyone between teams.
void ResetNetPlayerTable() {
    for (SlotTotals& t : s_totals) t = SlotTotals{};
    s_playerLimit = 16;
    s_botCount = kDefaultSessionBots;
    s_tickStamps = 0;
    for (bool& f : s_firstPerson) f = false;
    for (int32_t t = 0; t < kTeams; ++t) s_reinforcementOverride[t] = -1;
    ResetHeroState();
    SetLocalPlayerCount(1);
    NetSetLocalSlot(0, 0);
    // Local player 0 takes slot 0 and the second local player has none, matching the count of 1
    // set above.
    NetSetLocalSlot(1, -1);
    SetConnectedPlayersMask(0, 0);
    SetPreviousConnectedMask(0);
    SetPreGameCountdown(false);
    ForceHumansOntoTeam1Flag(false);
    // Called with false, so it is a full reset and not a mission load. It also zeroes the local
    // tick that GetNetTickCounter returns.
    NetResetPlayerTable(false);
}
