/*
 * Answers leaderboard queries from fixed values and one module-wide record. The state starts at 1
 * and each reset puts it back there, while the result map is only ever emptied. The network hooks
 * do nothing.
 */
#include "Source/net/Leaderboard.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "Source/net/NetSessionGlue.h"

namespace {

struct LeaderboardModule {
    int state = 1;
    int resultCount = 0;
    std::unordered_map<uint64_t, LeaderboardPlayerRecord> results;
    char mission[64] = {};
};

LeaderboardModule s_module;

}  // namespace

int GetLeaderboardState() { return s_module.state; }

void RestartLeaderboardRequest() {
    if (s_module.state == 0) s_module.state = 1;
    if (s_module.state == 3 || s_module.state == 7) s_module.state = 2;
    s_module.results.clear();
    // From state 1 this also wipes the remembered mission name, so RememberLeaderboardMission has
    // to come after a restart.
    if (s_module.state == 1) ResetLeaderboards();
}

bool GetLeaderboardPlayerData(LeaderboardPlayerRecord* out) {
    if (out == nullptr) return false;
    *out = LeaderboardPlayerRecord{};
    // The record is the same on each call and does not depend on the request state.
    out->level = 10;
    out->stats.gameRank = 10;
    return true;
}

bool IsLeaderboardDownloadBusy() { return false; }
int GetLeaderboardEntryCount() { return 1; }
bool ResetLeaderboardPlayerData() { return false; }

void ResetLeaderboards() {
    s_module.state = 1;
    s_module.resultCount = 0;
    s_module.results.clear();
    std::memset(s_module.mission, 0, sizeof s_module.mission);
}

void ReleaseLeaderboards() {
    ResetLeaderboards();
    // clear() may keep the bucket array; swapping with an empty temporary hands that memory over
    // to be freed.
    std::unordered_map<uint64_t, LeaderboardPlayerRecord>().swap(s_module.results);
}

void RememberLeaderboardMission() {
    const char* name = GetNetMissionName();
    std::memset(s_module.mission, 0, sizeof s_module.mission);
    // The buffer was zeroed and its last byte is left alone, so a longer name is cut at 63
    // characters and still terminated.
    if (name != nullptr) std::strncpy(s_module.mission, name, sizeof s_module.mission - 1);
}

const char* GetLeaderboardMission() { return s_module.mission; }
int GetLeaderboardResultCount() { return s_module.resultCount; }

void LeaderboardWriteGameUpdate() {}
void LeaderboardReadGameUpdate() {}
void LeaderboardSendClientUpdate() {}
void LeaderboardReceiveClientUpdate() {}
void LeaderboardJoinPostLoad() {}
