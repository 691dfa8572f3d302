// Blob shadows in the window (CTest: gl_process_under_xvfb): mission "tst1" without bots (and without its
// graph, so that its placed troopers stand), the player spawned by the spawn screen itself. The caped trooper
// ahead of the player's one casts its blob along the sun, to its left on the grass: that strip of ground is
// darker than the grass just behind and just in front of it (without the blob the three match within a few
// percent). The ground at the feet of the player's own trooper is darker than in a run given shadow detail 0
// (the start-up console line "render.ShadowDetail 0"). Skipped elsewhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "support/LevelSourceEdits.h"
#include "support/MissionScreenshots.h"
#include "support/TempFolder.h"

namespace {

// Mean of the three channels' sum over a rectangle given in fractions of the shot.
double MeanLevel(const MissionShots& s, double x0, double x1, double y0, double y1) {
    double sum = 0;
    int pixels = 0;
    for (int y = static_cast<int>(y0 * s.height); y < static_cast<int>(y1 * s.height); ++y)
        for (int x = static_cast<int>(x0 * s.width); x < static_cast<int>(x1 * s.width); ++x) {
            const uint8_t* p = &s.rgb[0][(static_cast<size_t>(y) * s.width + x) * 3];
            sum += p[0] + p[1] + p[2];
            ++pixels;
        }
    return pixels > 0 ? sum / pixels : 0.0;
}

TEST(GlWindowedProcess, TheCapedTroopersBlobShadowDarkensTheGrassBesideIt) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    // Without the level's graph the caped trooper stands where it is placed.
    TempFolder still("sk_blob_shadow");
    ASSERT_NO_FATAL_FAILURE(CopyLevelsWithSourceEdits(still.Path(), {kNoGraph}));
    const MissionShots s =
        TakeMissionScreenshots("gl_blob_shadow", 1, 0, nullptr, "tst1", still.Path().c_str(), MissionBots::kNone);
    ASSERT_TRUE(s.taken) << s.log;
    // The blob: the darkest band of grass (about 130 x 22 pixels of an 800 x 600 window) in the ground left of
    // the view's middle, where the caped trooper's shadow falls along the sun (its exact place follows the
    // spawn's view); the grass 15 pixels behind and in front of it.
    const double w = 130.0 / 800.0, h = 22.0 / 600.0;
    double blob = 1e9, bx = 0.0, by = 0.0;
    for (double y = 0.533; y + h <= 0.65; y += 5.0 / 600.0)
        for (double x = 0.125; x + w <= 0.6; x += 10.0 / 800.0)
            if (const double m = MeanLevel(s, x, x + w, y, y + h); m < blob) {
                blob = m;
                bx = x;
                by = y;
            }
    const double behind = MeanLevel(s, bx, bx + w, by - 0.05, by - 0.013);
    const double before = MeanLevel(s, bx, bx + w, by + h + 0.013, by + h + 0.05);
    ASSERT_GT(behind, 150.0) << "lit grass behind the blob";
    ASSERT_GT(before, 150.0) << "lit grass in front of it";
    const double ratio = blob / ((behind + before) / 2);
    EXPECT_LT(ratio, 0.9) << "the blob's strip " << blob << " against the grass " << behind << ", " << before;
    EXPECT_GT(ratio, 0.5) << "half the blob's strength at the default darkness";
    std::printf("the blob's strip of grass at %.2f of the grass around it\n", ratio);
}

// The player's trooper stands at the bottom of the view; its blob falls along the sun to the left of its feet.
TEST(GlWindowedProcess, TheGroundAtThePlayersFeetIsDarkerThanWithShadowDetailZero) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    // Without the level's graph its placed troopers stand, out of both shots' probes.
    TempFolder still("sk_player_blob");
    ASSERT_NO_FATAL_FAILURE(CopyLevelsWithSourceEdits(still.Path(), {kNoGraph}));
    const MissionShots shadowed =
        TakeMissionScreenshots("gl_player_blob", 1, 0, nullptr, "tst1", still.Path().c_str(), MissionBots::kNone);
    ASSERT_TRUE(shadowed.taken) << shadowed.log;
    const MissionShots plain = TakeMissionScreenshots("gl_player_no_blob", 1, 0, "render.ShadowDetail 0", "tst1",
                                                      still.Path().c_str(), MissionBots::kNone);
    ASSERT_TRUE(plain.taken) << plain.log;
    ASSERT_EQ(plain.width, shadowed.width);
    ASSERT_EQ(plain.height, shadowed.height);
    EXPECT_EQ(plain.log.find("render.ShadowDetail"), std::string::npos) << "the console line was taken";
    // In an 800 x 600 window: x 265 to 325, y 560 to 600, between the HUD panel and the trooper's legs.
    const double with = MeanLevel(shadowed, 0.33125, 0.40625, 0.9333, 1.0);
    const double without = MeanLevel(plain, 0.33125, 0.40625, 0.9333, 1.0);
    ASSERT_GT(without, 150.0) << "lit ground without shadows";
    const double ratio = with / without;
    EXPECT_LT(ratio, 0.97) << "the ground at the feet " << with << " against " << without << " with shadow detail 0";
    EXPECT_GT(ratio, 0.5);
    // On the path far from every trooper the two runs agree.
    const double pathWith = MeanLevel(shadowed, 0.7, 0.8, 0.85, 0.95), pathWithout = MeanLevel(plain, 0.7, 0.8, 0.85, 0.95);
    EXPECT_NEAR(pathWith / pathWithout, 1.0, 0.02);
    std::printf("the ground at the player's feet at %.2f of the same ground with shadow detail 0\n", ratio);
}

}  // namespace
