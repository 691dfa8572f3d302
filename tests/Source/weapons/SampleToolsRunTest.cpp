// The executable's headless run of the tools test mission "tsttools": its
// tool classes are read and made for their soldiers, and the player starts at
// the 40 health its script gives it (the mender heals only while its button
// is held, which the windowed run does).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

#include "support/SampleMissionRun.h"

namespace {

TEST(SampleToolsRun, TheToolsMissionMakesItsToolsAndThePlayerStartsAtFortyHealth) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log = RunSampleMission("sample_tools_run.log", 200, &status, [](const std::string& text) {
        return text.find("mender health") != std::string::npos;
    }, "0", "tsttools", "tsttools spawned", 90);
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(HasLine(log, {"weapon tst_repair_tool made for tst_mender: rounds 100 of 100"})) << log;
    EXPECT_TRUE(HasLine(log, {"weapon tst_shock_emitter made for tst_shocker"})) << log;
    EXPECT_TRUE(HasLine(log, {"mender health", "40.0"})) << log;
    EXPECT_FALSE(HasLine(log, {"class chunk", "skipped"})) << log;
    EXPECT_FALSE(HasLine(log, {"not taken"})) << log;
}

}  // namespace
