// The real executable, headless, on the sample mission: team 1's first
// units spawn at cp1's class points inside the neutral cp3's capture sphere
// and take it; the script's timer blows up a barrel.
#include <gtest/gtest.h>

#include <string>

#include "support/SampleMissionRun.h"

namespace {

TEST(SamplePostsRun, TeamOneTakesTheNeutralPostWhereItSpawns) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log = RunSampleMission("sample_posts_run.log", 200, &status, [](const std::string& text) {
        return text.find("FinishCapture") != std::string::npos;
    });
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_TRUE(HasLine(log, {"FinishCapture", "cp3"})) << log;
    EXPECT_TRUE(HasLine(log, {"command post cp3: team 0 -> 1"})) << log;
    // The script's timer kills barrel1; its blast damages barrel2 beside it.
    // (barrel1's own kill event comes last in its destruction, after the blast).
    const size_t timer = log.find("TimerElapse");
    ASSERT_NE(timer, std::string::npos) << log;
    const size_t damage = log.find("barrel2", log.find("ObjectDamage", timer));
    EXPECT_NE(damage, std::string::npos) << log;
    EXPECT_TRUE(HasLine(log, {"ObjectKill", "barrel1"})) << log;
    // The owned posts are not taken.
    EXPECT_FALSE(HasLine(log, {"command post cp1:"}));
    EXPECT_FALSE(HasLine(log, {"command post cp2:"}));
}

}  // namespace
