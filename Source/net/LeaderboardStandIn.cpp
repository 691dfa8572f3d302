// Stand-in for the leaderboard module until it is built: no online request is made, so the request state stays
// at 1 (under way), the player record is the empty record of level 10, one row is counted and a reset is refused.
#include "Source/net/Leaderboard.h"

namespace {
int s_state = 1;
}  // namespace

int GetLeaderboardState() { return s_state; }

void RestartLeaderboardRequest() {
    if (s_state == 0) s_state = 1;
    if (s_state == 3 || s_state == 7) s_state = 2;
    if (s_state == 1) ResetLeaderboards();
}

bool GetLeaderboardPlayerData(LeaderboardPlayerRecord* out) {
    if (out == nullptr) return false;
    *out = LeaderboardPlayerRecord{};
    out->level = 10;
    return true;
}

bool IsLeaderboardDownloadBusy() { return false; }
int GetLeaderboardEntryCount() { return 1; }
bool ResetLeaderboardPlayerData() { return false; }
void ResetLeaderboards() { s_state = 1; }
