// The executable's headless sample run reads the sample's explosion, ordnance
// and weapon classes with the effects they name, and its troopers spawn with a
// rifle and grenades in full clips, each weapon named in the log.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

#include "support/SampleMissionRun.h"

namespace {

TEST(SampleWeaponsRun, TroopersSpawnWithTheirClassesWeaponsInFullClips) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log = RunSampleMission("sample_weapons_run.log", 200, &status, [](const std::string& text) {
        return text.find("weapon tst_grenade made for tst_ulm_trooper") != std::string::npos;
    }, "0");
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(HasLine(log, {"weapon tst_rifle made for tst_oru_trooper: rounds 120 of 120"})) << log;
    EXPECT_TRUE(HasLine(log, {"weapon tst_grenade made for tst_oru_trooper: rounds 4 of 4"})) << log;
    EXPECT_TRUE(HasLine(log, {"weapon tst_rifle made for tst_ulm_trooper: rounds 120 of 120"})) << log;
    for (const char* tag : {"wpnc", "ordc", "expc"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(HasLine(log, {tag, "chunk of", "not read"})) << log;
    }
    EXPECT_FALSE(HasLine(log, {"class chunk", "skipped"})) << log;
    // Every ordnance, explosion and effect the sample's classes name is found (the effects of the common
    // level are read before its classes).
    for (const char* named : {"ordnance \"", "explosion \"", "effect \""})
        EXPECT_FALSE(HasLine(log, {"class \"tst_", named, "is unknown"})) << log;
}

}  // namespace
