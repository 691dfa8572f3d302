// Stand-in for the session flow, lobby, hero-offer, chat, voice and host-endpoint services the first network slice calls: they refuse, record or answer neutrally.
#include "Source/net/HeroState.h"
#include "Source/net/Leaderboard.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/VoiceTalker.h"

#include "Source/net/NetPacket.h"
#include "Source/net/NetTransport.h"

namespace {

bool s_heroOffer[3] = {};
int s_heroRule = 0;
uint32_t s_aiSeed = 0;
bool s_autoAssignTeams = true;
bool s_configuredAutoAssign = true;
struct HostEndpointRecord {
    int kind = 3;
    int flag = 1;
    int counters[3] = {};
};
HostEndpointRecord s_endpoints[3];

}  // namespace

// The post-load steps' own work is not built; what they call of others runs.
void CreateNetPostLoadGame(bool host) {
    if (host)
        RememberLeaderboardMission();
    else
        LeaderboardJoinPostLoad();
}
// A session that quits resets the voice talkers as the post-load steps' ending would.
void ClearNetPostLoadGames() {
    if (IsNetQuitDue()) ResetVoiceTalkers();
}


// Nothing is sent between host endpoints yet; what arrives is freed unread.
void NetSendEndpointInputs() {}
void NetSendEndpointWorld() {}
void NetReceiveEndpointInputs() {
    while (NetPacket* p = NetTakePacket(15)) FreeNetPacket(p);
}
void NetReceiveEndpointWorld() {
    for (int type : {13, 14})
        while (NetPacket* p = NetTakePacket(type)) FreeNetPacket(p);
}

bool NetTeamSelectionHostComplete() { return true; }
bool NetTeamSelectionClientComplete() { return true; }
void ClearTeamSelection() {}
void ClearHostClientUpdates() {}
void ResetNetStatistics() {}
void NetApplyHostBandwidth(bool) {}

bool GetHeroOfferFlag(int team) { return team >= 0 && team < 3 && s_heroOffer[team]; }
void SetHeroOfferFlag(int team, bool on) {
    if (team >= 0 && team < 3) s_heroOffer[team] = on;
}
int GetHeroRule() { return s_heroRule; }
void SetHeroRule(int rule) { s_heroRule = rule; }
int GetSecondHeroSetting() { return 0; }
bool GetOfflineHeroSwitch() { return false; }
int GetTeamHeroCounter(int) { return 0; }
void UpdateHeroOffers(int) {}
void ResetHeroOfferState() {
    for (bool& f : s_heroOffer) f = false;
    ResetHeroState();
}


void ApplyMissionTeamSides() {}
void ResetHostEndpointCounters() {}
void RunFlagItemClientHook() {}

uint32_t GetAiRandomSeed() { return s_aiSeed; }
void SetAiRandomSeed(uint32_t seed) { s_aiSeed = seed; }

bool GetAutoAssignTeams() { return s_autoAssignTeams; }
void SetAutoAssignTeams(bool on) { s_autoAssignTeams = on; }
void SetConfiguredAutoAssignTeams(bool on) { s_configuredAutoAssign = on; }
bool GetConfiguredAutoAssignTeams() { return s_configuredAutoAssign; }
void RestoreTeamAutoAssign() { s_autoAssignTeams = s_configuredAutoAssign; }



void ResetHostEndpointRecords() {
    for (HostEndpointRecord& e : s_endpoints) e = HostEndpointRecord{};
}
int GetHostEndpointKind(int endpoint) { return endpoint >= 0 && endpoint < 3 ? s_endpoints[endpoint].kind : 3; }
void SetHostEndpointKind(int endpoint, int kind) {
    if (endpoint >= 0 && endpoint < 3) s_endpoints[endpoint].kind = kind;
}
