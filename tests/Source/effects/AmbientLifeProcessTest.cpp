// The real executable on the skirmish mission (two bots a side), headless:
// the script's one bird kind brings a flock across the view after 25 s and
// birds onto the ground ahead of it after 35 s, and the mission runs on.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

#include "support/SampleMissionRun.h"

namespace {

bool FlockAndGroundBirds(const std::string& log) {
    return log.find("birds: a formation at") != std::string::npos &&
           log.find("on the ground by") != std::string::npos;
}

TEST(AmbientLifeProcess, TheSkirmishsBirdsFlyAcrossTheViewAndLandAheadOfIt) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log =
        RunSampleMission("ambient_life_process_run.log", 0, &status, &FlockAndGroundBirds, "1", "tstskirmish",
                         "ScriptPostLoad", 240, {"+bots", "2"});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(HasLine(log, {"birds: a formation at"})) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_TRUE(HasLine(log, {"birds: ", " on the ground by"}));
    EXPECT_EQ(log.find("FATAL"), std::string::npos);
}

}  // namespace
