// The game executable headless on the pop-up test mission "tstpopup": the
// script's selection pop-up pauses the game, so the timer it starts with it
// does not elapse in the next eight seconds, and SIGTERM still ends the run
// with 0.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

#include "support/SampleMissionRun.h"

namespace {

bool SelectionShown(const std::string& log) { return log.find("tstpopup: selection shown") != std::string::npos; }

TEST(TextPopupProcess, ASelectionPopupHoldsTheGameClockUntilAnswered) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log =
        RunSampleMission("tstpopup.log", 8000, &status, nullptr, "1", "tstpopup", "tstpopup: selection shown");
    ASSERT_TRUE(SelectionShown(log)) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_EQ(log.find("tstpopup: second timer elapsed"), std::string::npos) << "the paused game ran its timer";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
