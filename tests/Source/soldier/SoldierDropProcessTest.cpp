// The game executable on the drop missions: troopers fall onto flat ground
// from 1, 4, 8 and 60 m, and 3 m onto a collision-mesh floor and a slab of
// collision primitives 60 m up; only the falls to the ground from 60 m kill.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

TEST(SoldierDropProcess, OnlyTheTrooperFromADeadlyHeightIsKilled) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tstdrop.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char dir[] = "/tmp/sk-drop-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tstdrop"}, dir, {"SK_LOG_LEVEL=1"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("drop over", 120s)) << game.Stderr();
        const std::string log = game.Stderr();
        for (const char* name : {"drop1", "drop4", "drop8", "drop60"})
            EXPECT_NE(log.find(std::string("dropped    ") + name + "    placed"), std::string::npos) << name << "\n" << log;
        EXPECT_NE(log.find("ObjectKill    drop60"), std::string::npos) << log;
        for (const char* name : {"drop1", "drop4", "drop8"}) {
            EXPECT_EQ(log.find(std::string("ObjectKill    ") + name + "\n"), std::string::npos) << name << "\n" << log;
            EXPECT_NE(log.find(std::string("after the drop    ") + name + "    lies in the world"), std::string::npos)
                << name << "\n" << log;
        }
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    const std::string cmd = std::string("rm -rf '") + dir + "'";
    (void)std::system(cmd.c_str());
}

TEST(SoldierDropProcess, TroopersLandOnAMeshFloorAndOnPrimitivesAndOnlyTheOneBesideThemIsKilled) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tstfloor.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char dir[] = "/tmp/sk-floor-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tstfloor"}, dir, {"SK_LOG_LEVEL=1"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("drop over", 120s)) << game.Stderr();
        const std::string log = game.Stderr();
        EXPECT_NE(log.find("collision mesh \"tst_tower\": 40 vertices, 30 polygons"), std::string::npos) << log;
        for (const char* name : {"onmesh", "onslab", "beside"})
            EXPECT_NE(log.find(std::string("dropped    ") + name + "    placed"), std::string::npos) << name << "\n" << log;
        EXPECT_NE(log.find("ObjectKill    beside"), std::string::npos) << log;
        for (const char* name : {"onmesh", "onslab"}) {
            EXPECT_EQ(log.find(std::string("ObjectKill    ") + name + "\n"), std::string::npos) << name << "\n" << log;
            EXPECT_NE(log.find(std::string("after the drop    ") + name + "    lies in the world"), std::string::npos)
                << name << "\n" << log;
        }
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    const std::string cmd = std::string("rm -rf '") + dir + "'";
    (void)std::system(cmd.c_str());
}

}  // namespace
