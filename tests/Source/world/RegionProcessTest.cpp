// The game executable on the regions that act: mission "tstregion" kills the
// trooper in the script's death region and the one in a damage region for
// persons, spares the one in a damage region for no category, and hears the
// bot it spawns in an activated region arrive; the sample mission's load
// reads its level boundary and its sound triggers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

bool HaveLevel(const char* name) {
    struct stat st;
    return stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/" + name + ".lvl").c_str(), &st) == 0;
}

class RegionProcess : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(mkdtemp(dir_), nullptr); }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    char dir_[32] = "/tmp/sk-regions-XXXXXX";
};

TEST_F(RegionProcess, DeathAndDamageRegionsKillAndAnActivatedRegionHearsASpawnedBot) {
    if (!HaveLevel("tstregion")) GTEST_SKIP() << "no sample data built";
    GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tstregion"}, dir_, {"SK_LOG_LEVEL=1"},
                     SK_BINARY_DIR);
    ASSERT_TRUE(game.WaitFor("regions over", 120s)) << game.Stderr();
    const std::string log = game.Stderr();
    for (const char* name : {"doomed", "burnt", "spared"})
        EXPECT_NE(log.find(std::string("placed    ") + name + "    yes"), std::string::npos) << name << "\n" << log;
    EXPECT_NE(log.find("ObjectKill    doomed"), std::string::npos) << log;
    EXPECT_NE(log.find("ObjectKill    burnt"), std::string::npos) << log;
    EXPECT_EQ(log.find("ObjectKill    spared"), std::string::npos) << log;
    EXPECT_NE(log.find("after three seconds    spared    health    300"), std::string::npos) << log;
    EXPECT_NE(log.find("after three seconds    doomed    health    0 "), std::string::npos) << log;
    EXPECT_NE(log.find("EnterRegion    tst_arrival    1"), std::string::npos) << log;
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
}

TEST_F(RegionProcess, TheSampleMissionReadsItsBoundaryAndItsSoundTriggers) {
    if (!HaveLevel("tst1")) GTEST_SKIP() << "no sample data built";
    GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tst1"}, dir_, {"SK_LOG_LEVEL=1"}, SK_BINARY_DIR);
    ASSERT_TRUE(game.WaitFor("ScriptPostLoad", 120s)) << game.Stderr();
    const std::string log = game.Stderr();
    EXPECT_NE(log.find("level boundary: 1 polygons"), std::string::npos) << log;
    EXPECT_NE(log.find("sound triggers: 2 groups, 1 sets"), std::string::npos) << log;
    EXPECT_EQ(log.find("sound trigger region"), std::string::npos) << "the cp2 region finds its set\n" << log;
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
}

}  // namespace
