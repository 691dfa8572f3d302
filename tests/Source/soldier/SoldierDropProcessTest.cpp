// The game executable on the drop missions: troopers fall onto flat ground
// from 1, 4, 8 and 60 m, and 3 m onto a collision-mesh floor and a slab of
// collision primitives 60 m up; only the falls to the ground from 60 m kill.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// Runs the mission headless until its script prints "drop over": every
// trooper was placed, `killed` died, each of `survivors` lies in the world
// unkilled, and the log holds `expectedLine` (when given). Ends the run with
// SIGTERM and exit code 0.
void ExpectDrops(const char* mission, std::initializer_list<const char*> survivors, const char* killed,
                 const char* expectedLine = nullptr) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/" + mission + ".lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char dir[] = "/tmp/sk-drop-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", mission}, dir, {"SK_LOG_LEVEL=1"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("drop over", 120s)) << game.Stderr();
        const std::string log = game.Stderr();
        if (expectedLine != nullptr) {
            EXPECT_NE(log.find(expectedLine), std::string::npos) << log;
        }
        std::vector<const char*> placed(survivors);
        placed.push_back(killed);
        for (const char* name : placed)
            EXPECT_NE(log.find(std::string("dropped    ") + name + "    placed"), std::string::npos) << name << "\n" << log;
        EXPECT_NE(log.find(std::string("ObjectKill    ") + killed), std::string::npos) << log;
        for (const char* name : survivors) {
            EXPECT_EQ(log.find(std::string("ObjectKill    ") + name + "\n"), std::string::npos) << name << "\n" << log;
            EXPECT_NE(log.find(std::string("after the drop    ") + name + "    lies in the world"), std::string::npos)
                << name << "\n" << log;
        }
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

TEST(SoldierDropProcess, OnlyTheTrooperFromADeadlyHeightIsKilled) {
    ExpectDrops("tstdrop", {"drop1", "drop4", "drop8"}, "drop60");
}

TEST(SoldierDropProcess, TroopersLandOnAMeshFloorAndOnPrimitivesAndOnlyTheOneBesideThemIsKilled) {
    ExpectDrops("tstfloor", {"onmesh", "onslab"}, "beside", "collision mesh \"tst_tower\": 40 vertices, 30 polygons");
}

}  // namespace
