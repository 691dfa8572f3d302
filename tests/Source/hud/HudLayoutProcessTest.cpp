// The game executable headless on the HUD test mission "tsthud": its layout
// beside tst1's loads every kind it names (the transforms, the sound, the
// objective list) without a skipped item, and the script's numbers are read.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

#include "support/SampleMissionRun.h"

namespace {

TEST(HudLayoutProcess, TheSampleLayoutsLoadEveryKindTheyName) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log =
        RunSampleMission("tsthud.log", 1500, &status, nullptr, "1", "tsthud", "tsthud: team 1 reinforcements");
    const std::string tail = log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    ASSERT_TRUE(HasLine(log, {"tsthud: team 1 reinforcements 37"})) << tail;
    EXPECT_TRUE(HasLine(log, {"HUD layout \"tsthud\" accepted"})) << tail;
    EXPECT_EQ(log.find("of unknown kind"), std::string::npos) << "a kind of the layouts was skipped: " << tail;
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
