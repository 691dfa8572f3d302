// Stand-in for the session flow, hero-rule and team services the first network slice calls: they refuse, record or answer neutrally.
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionServices.h"

#include "Source/net/NetPacket.h"
#include "Source/net/NetTransport.h"

namespace {

// Indexed by team, 0 to 2; both accessors check the range first.
bool s_heroOffer[3] = {};
int s_heroRule = 0;
uint32_t s_aiSeed = 0;
bool s_autoAssignTeams = true;
bool s_configuredAutoAssign = true;

}  // namespace

void ClearHostClientUpdates() {}
void ResetNetStatistics() {}
void NetApplyHostBandwidth(bool) {}

// The range test short-circuits, so team -1 or 3 reads as false and never indexes the array.
bool GetHeroOfferFlag(int team) { return team >= 0 && team < 3 && s_heroOffer[team]; }
void SetHeroOfferFlag(int team, bool on) {
    if (team >= 0 && team < 3) s_heroOffer[team] = on;
}
int GetHeroRule() { return s_heroRule; }
void SetHeroRule(int rule) { s_heroRule = rule; }
int GetSecondHeroSetting() { return 0; }
bool GetOfflineHeroSwitch() { return false; }

void ApplyMissionTeamSides() {}
void RunFlagItemClientHook() {}

uint32_t GetAiRandomSeed() { return s_aiSeed; }
// Kept exactly as given, so a seed read earlier and set again restores the same value.
void SetAiRandomSeed(uint32_t seed) { s_aiSeed = seed; }

bool GetAutoAssignTeams() { return s_autoAssignTeams; }
void SetAutoAssignTeams(bool on) { s_autoAssignTeams = on; }
// Leaves the working flag alone; the new value reaches it at RestoreTeamAutoAssign.
void SetConfiguredAutoAssignTeams(bool on) { s_configuredAutoAssign = on; }
bool GetConfiguredAutoAssignTeams() { return s_configuredAutoAssign; }
// With the configured value true, an earlier SetAutoAssignTeams(false) is undone here.
void RestoreTeamAutoAssign() { s_autoAssignTeams = s_configuredAutoAssign; }


