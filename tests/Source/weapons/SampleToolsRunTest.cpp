// The executable's headless run of the tools test mission "tsttools": the
// shocker bot's area-effect weapon strikes both menders standing in front of
// it, and the sample's tool classes are read and made for their soldiers.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

#include "support/SampleMissionRun.h"

namespace {

bool BothMendersStruck(const std::string& log) {
    return HasLine(log, {"CharacterDamage", "1", "3"}) && HasLine(log, {"CharacterDamage", "2", "3"});
}

TEST(SampleToolsRun, TheShockersAreaWeaponStrikesBothMendersInFrontOfIt) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log =
        RunSampleMission("sample_tools_run.log", 200, &status, BothMendersStruck, "0", "tsttools", "tsttools spawned", 90);
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(HasLine(log, {"weapon tst_repair_tool made for tst_mender"})) << log;
    EXPECT_TRUE(HasLine(log, {"weapon tst_shock_emitter made for tst_shocker"})) << log;
    EXPECT_TRUE(BothMendersStruck(log)) << log;
    EXPECT_FALSE(HasLine(log, {"class chunk", "skipped"})) << log;
}

}  // namespace
