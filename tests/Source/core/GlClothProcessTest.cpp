// The real executable in a window of an X server of its own, on the GL device
// (CTest: cloth_process_under_xvfb). Mission "tst1" (without its graph, so
// that its placed troopers stand) after 10 s, with and
// without cloth ("cloth.Enable 0"), both without bots (their fights' flashes
// and red troopers differ between the two runs): the caped trooper outside
// team 1's cell, its back to the chase camera, shows its red and gold cape. Mission
// "tstend" (on tst1's world, over 3 s in) logs at its end how many soldiers
// were posed and cloths stepped: the caped trooper 6 m in front of the start
// view among them; a headless run of it poses and steps none. Skipped elsewhere.
#include <gtest/gtest.h>

#include "support/LevelSourceEdits.h"
#include "support/MissionScreenshots.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// The cape's red cloth and its gold hem.
bool IsCapeColour(const uint8_t* p) {
    const bool red = p[0] > 70 && p[0] > 3 * p[1] && p[0] > 2 * p[2];
    const bool gold = p[0] > 120 && p[1] > 80 && p[2] < p[1] / 2;
    return red || gold;
}

int CapePixels(const std::vector<uint8_t>& rgb) {
    int count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) count += IsCapeColour(&rgb[i]) ? 1 : 0;
    return count;
}

TEST(GlClothProcess, TheCapedTrooperShowsItsCape) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    // Without the level's graph the placed troopers stand where they are placed.
    TempFolder still("sk_cloth");
    ASSERT_NO_FATAL_FAILURE(CopyLevelsWithSourceEdits(still.Path(), {kNoGraph}));
    const MissionShots cape =
        TakeMissionScreenshots("gl_cloth_on", 2, 7000, nullptr, "tst1", still.Path().c_str(), MissionBots::kNone);
    ASSERT_TRUE(cape.taken) << "no screenshot\n" << cape.log;
    const MissionShots bare = TakeMissionScreenshots("gl_cloth_off", 2, 7000, "cloth.Enable 0", "tst1",
                                                     still.Path().c_str(), MissionBots::kNone);
    ASSERT_TRUE(bare.taken) << "no screenshot\n" << bare.log;
    ASSERT_EQ(cape.rgb[1].size(), bare.rgb[1].size());
    int differing = 0;
    for (size_t i = 0; i + 2 < cape.rgb[1].size(); i += 3)
        differing += std::abs(cape.rgb[1][i] - bare.rgb[1][i]) + std::abs(cape.rgb[1][i + 1] - bare.rgb[1][i + 1]) +
                             std::abs(cape.rgb[1][i + 2] - bare.rgb[1][i + 2]) > 48
                         ? 1
                         : 0;
    EXPECT_GE(differing, 500) << "the cape 11 m ahead";
    EXPECT_GE(CapePixels(cape.rgb[1]) - CapePixels(bare.rgb[1]), 400);
}

// The mission end's figures: full-detail poses, low-detail ones, cloth steps (-1 each when the line is missing).
void DrawFigures(const std::string& log, long* poses, long* low, long* cloth) {
    *poses = *low = *cloth = -1;
    const size_t at = log.find("soldiers drawn: ");
    if (at != std::string::npos)
        std::sscanf(log.c_str() + at, "soldiers drawn: %ld full-detail poses, %ld low-detail, %ld cloth steps", poses, low,
                    cloth);
}

TEST(GlClothProcess, TheMissionEndCountsPosesAndClothStepsOfAWindowedRunAndNoneHeadless) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    char dir[] = "/tmp/sk-cloth-end-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    long poses = 0, low = 0, cloth = 0;
    {
        GameProcess game({"+win", "+nosound", "+fixedrate", "30", "tstend"}, dir,
                         {"SK_LOG_LEVEL=1", "SDL_VIDEODRIVER=x11", "LSAN_OPTIONS=detect_leaks=0"}, SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("soldiers drawn: ", 180s)) << game.Stderr();
        DrawFigures(game.Stderr(), &poses, &low, &cloth);
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(30s), 0) << game.Stderr();
    }
    EXPECT_GT(poses, 0);
    EXPECT_GE(low, 0);
    EXPECT_GT(cloth, 0) << "the caped trooper 6 m in front of the start view";
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tstend"}, dir, {"SK_LOG_LEVEL=1"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("soldiers drawn: ", 180s)) << game.Stderr();
        DrawFigures(game.Stderr(), &poses, &low, &cloth);
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(30s), 0) << game.Stderr();
    }
    EXPECT_EQ(poses, 0);
    EXPECT_EQ(cloth, 0);
    std::string command = std::string("rm -rf ") + dir;
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
