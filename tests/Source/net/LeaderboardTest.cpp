// The leaderboard module's fixed answers: the state never leaves 1, the mission
// copy is kept to 63 characters and every restart or reset clears it, and
// the player record is the empty one of level and rank 10.
#include <gtest/gtest.h>

#include <string>

#include "Source/core/MissionSession.h"
#include "Source/net/Leaderboard.h"

namespace {

// The mission name and the leaderboard module are reached through free functions, so their state
// outlives a test; the teardown puts both back, or the next test would start with what this one
// left.
class LeaderboardTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetMissionName(nullptr);
        ResetLeaderboards();
    }
};

TEST_F(LeaderboardTest, TheMissionCopyIsBoundedAndEveryRestartClearsIt) {
    const std::string longName(80, 'm');
    struct Case {
        const char* mission;
        std::string kept;
    } cases[] = {{"tst1", "tst1"}, {longName.c_str(), std::string(63, 'm')}, {nullptr, ""}};
    for (const Case& c : cases) {
        SetMissionName(c.mission);
        RememberLeaderboardMission();
        // The expected text is a std::string, so characters are compared and not addresses: the
        // 80-character name comes back as its first 63, a null name as an empty copy.
        EXPECT_EQ(GetLeaderboardMission(), c.kept);
        RestartLeaderboardRequest();
        EXPECT_EQ(GetLeaderboardState(), 1) << "a request never completes";
        EXPECT_EQ(std::string(GetLeaderboardMission()), "") << "state 1 resets the module";
    }
    // The loop ended on a null name and a cleared copy, so a new copy is taken here; otherwise the
    // check after the release would pass on one already empty.
    SetMissionName("tst1");
    RememberLeaderboardMission();
    ReleaseLeaderboards();
    EXPECT_EQ(std::string(GetLeaderboardMission()), "");
    EXPECT_EQ(GetLeaderboardResultCount(), 0);
    for (int step = 0; step < 100; ++step) {
        LeaderboardWriteGameUpdate();
        LeaderboardReadGameUpdate();
        LeaderboardSendClientUpdate();
        LeaderboardReceiveClientUpdate();
        LeaderboardJoinPostLoad();
        RestartLeaderboardRequest();
        ASSERT_EQ(GetLeaderboardState(), 1) << step;
    }
}

TEST_F(LeaderboardTest, ThePlayerRecordIsTheZeroedRecordOfTen) {
    LeaderboardPlayerRecord record;
    // Three fields are dirtied first, so the 10 and the zeros below must come from the call.
    record.level = 3;
    record.stats.kills = 7;
    record.name[0] = 'x';
    ASSERT_TRUE(GetLeaderboardPlayerData(&record));
    EXPECT_EQ(record.level, 10);
    EXPECT_EQ(record.stats.gameRank, 10);
    EXPECT_EQ(record.stats.kills, 0);
    EXPECT_EQ(record.name[0], 0);
    EXPECT_FALSE(GetLeaderboardPlayerData(nullptr));
    EXPECT_FALSE(IsLeaderboardDownloadBusy());
    EXPECT_EQ(GetLeaderboardEntryCount(), 1);
    EXPECT_FALSE(ResetLeaderboardPlayerData());
}

}  // namespace
