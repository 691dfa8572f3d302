// The sample mission's pond windowed under the test's X server (no bots, the
// player spawned by the spawn screen itself), in copies of "tst1" rebuilt
// from the sample sources with team 1's post moved: on the pond's south shore
// the player faces the pond, whose water shows blue-green where a copy
// without the level's water shows the pond's bed; with the post moved so the
// player stands in a deepened pond, the eye is under the surface and the
// under-water tint turns the player's trooper green, which the dry copy
// does not. In "tst1" without its graph the trooper on the glass floor ahead of
// the spawning player stands in a "reflection" box: its upside-down copy
// hangs below the floor, which "Reflections.Enable 0" takes away. Skipped elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/LevelSourceEdits.h"
#include "support/MissionScreenshots.h"
#include "support/ReadTextFile.h"
#include "support/TempFolder.h"

namespace {

// Team 1's post moved; the level's water (its line and the wet areas) taken out.
const char* const kPostLine = "inst    tst_cp          cp1       0      0     -85    0";
std::string PostAt(const char* x, const char* z) {
    return std::string("inst    tst_cp          cp1       ") + x + "    0     " + z + "     0";
}
const SourceEdit kNoWater[] = {{"terrain/tst1.ter", "water   -0.6 8\nwet     -60 40 -30 70\n", ""},
                               {"terrain/tst1.ter", "wet     -52 48 -38 62 patch\n", ""}};

MissionShots Shot(const char* name, const std::string& folder) {
    return TakeMissionScreenshots(name, 1, 0, "spawn.Auto 1", "tst1", folder.c_str(), MissionBots::kNone);
}

// Pixels of the water's blue-green (blue above red, green above blue: the
// grass, the bed's dirt, the bushes and the rocks have no more blue than
// red) in the band between the horizon and the player's trooper.
int WaterPixels(const MissionShots& s) {
    int n = 0;
    for (int y = s.height * 55 / 100; y < s.height * 68 / 100; ++y)
        for (int x = s.width * 25 / 100; x < s.width * 90 / 100; ++x) {
            const uint8_t* p = &s.rgb[0][(size_t(y) * s.width + x) * 3];
            if (p[2] >= p[0] + 10 && p[1] > p[2] + 5) ++n;
        }
    return n;
}

// The mean green share (g over r + g + b) of the player's trooper, lower middle.
double TrooperGreenShare(const MissionShots& s, int* pixels) {
    double share = 0;
    *pixels = 0;
    for (int y = s.height * 7 / 10; y < s.height * 9 / 10; ++y)
        for (int x = s.width * 11 / 25; x < s.width * 14 / 25; ++x) {
            const uint8_t* p = &s.rgb[0][(size_t(y) * s.width + x) * 3];
            const int sum = p[0] + p[1] + p[2];
            if (sum < 40 || p[2] <= p[0]) continue;   // the trooper's uniform is blue
            share += double(p[1]) / sum;
            ++*pixels;
        }
    return *pixels > 0 ? share / *pixels : 0.0;
}

TEST(GlWindowedProcess, ThePondFacedFromItsShoreShowsTheWatersColour) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    TempFolder wet("sk_pond"), dry("sk_pond_dry");
    const SourceEdit shore{"worlds/tst1.wld", kPostLine, PostAt("-45", "22")};
    ASSERT_NO_FATAL_FAILURE(CopyLevelsWithSourceEdits(wet.Path(), {shore}));
    ASSERT_NO_FATAL_FAILURE(CopyLevelsWithSourceEdits(dry.Path(), {shore, kNoWater[0], kNoWater[1]}));
    const MissionShots water = Shot("gl_pond", wet.Path());
    ASSERT_TRUE(water.taken) << water.log;
    EXPECT_NE(water.log.find("water: mode 0, 16 wet cells, 4 surface patches"), std::string::npos) << water.log;
    const MissionShots bed = Shot("gl_pond_dry", dry.Path());
    ASSERT_TRUE(bed.taken) << bed.log;
    const int a = WaterPixels(water), b = WaterPixels(bed);
    EXPECT_GE(a, water.width * water.height / 40) << "the pond's water in view";
    EXPECT_LT(b * 10, a) << b << " such pixels without the water";
    std::printf("water-coloured pixels before the shore: %d with the water, %d without\n", a, b);
}

TEST(GlWindowedProcess, AnEyeUnderTheSurfaceTintsTheView) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    TempFolder wet("sk_deep"), dry("sk_deep_dry");
    // The post 12 m south of the pond's middle: its spawn points are in the middle, 6 m deep.
    const SourceEdit middle{"worlds/tst1.wld", kPostLine, PostAt("-45", "43")};
    const SourceEdit deep{"terrain/tst1.ter", "pond    -45 55 14 2.5", "pond    -45 55 14 6.0"};
    ASSERT_NO_FATAL_FAILURE(CopyLevelsWithSourceEdits(wet.Path(), {middle, deep}));
    ASSERT_NO_FATAL_FAILURE(CopyLevelsWithSourceEdits(dry.Path(), {middle, deep, kNoWater[0], kNoWater[1]}));
    const MissionShots under = Shot("gl_under_water", wet.Path());
    ASSERT_TRUE(under.taken) << under.log;
    const MissionShots bottom = Shot("gl_under_water_dry", dry.Path());
    ASSERT_TRUE(bottom.taken) << bottom.log;
    int n = 0, m = 0;
    const double tinted = TrooperGreenShare(under, &n), plain = TrooperGreenShare(bottom, &m);
    ASSERT_GT(n, 500) << "the trooper is in view";
    ASSERT_GT(m, 500);
    EXPECT_GT(tinted, plain + 0.05) << "green share " << plain << " -> " << tinted;
    std::printf("green share of the trooper: %.3f under the water, %.3f in the dry pond\n", tinted, plain);
}

TEST(GlWindowedProcess, ATrooperOnTheGlassFloorShowsItsMirroredCopyBelowIt) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    // Without the level's graph the placed trooper stands on the floor.
    TempFolder still("sk_mirror");
    ASSERT_NO_FATAL_FAILURE(CopyLevelsWithSourceEdits(still.Path(), {kNoGraph}));
    const MissionShots mirrored = TakeMissionScreenshots("gl_mirror", 1, 0, "spawn.Auto 1", "tst1",
                                                         still.Path().c_str(), MissionBots::kNone);
    ASSERT_TRUE(mirrored.taken) << mirrored.log;
    const MissionShots plain = TakeMissionScreenshots("gl_mirror_off", 1, 0, "spawn.Auto 1;Reflections.Enable 0",
                                                      "tst1", still.Path().c_str(), MissionBots::kNone);
    ASSERT_TRUE(plain.taken) << plain.log;
    ASSERT_EQ(plain.width, mirrored.width);
    ASSERT_EQ(plain.height, mirrored.height);
    const int w = mirrored.width, h = mirrored.height;
    auto blue = [w](const MissionShots& s, int x, int y) {   // the uniform's, not the sky's paler blue
        const uint8_t* p = &s.rgb[0][(size_t(y) * w + x) * 3];
        return IsUniformBlue(p) && p[2] < 160;
    };
    // The copy: the uniform's blue that only the mirrored run shows; the switch takes nothing else away.
    // The two shots are taken at moments of the wall clock, so the trooper's idle pose differs a little
    // between them: a blue pixel of the plain run counts as lost only with none of the mirrored run's
    // within a few pixels of it.
    constexpr int kSway = 4;
    auto blueNear = [&](const MissionShots& s, int x, int y) {
        for (int v = std::max(0, y - kSway); v <= std::min(h - 1, y + kSway); ++v)
            for (int u = std::max(0, x - kSway); u <= std::min(w - 1, x + kSway); ++u)
                if (blue(s, u, v)) return true;
        return false;
    };
    int gained = 0, lost = 0, left = w, right = -1;
    double gainedRow = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool a = blue(mirrored, x, y), b = blue(plain, x, y);
            if (a && !b) {
                ++gained;
                gainedRow += y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
            lost += b && !a && !blueNear(mirrored, x, y);
        }
    ASSERT_GE(gained, 500) << "the copy in view";
    EXPECT_LE(lost * 5, gained);
    // Below the trooper standing on the floor: the blue of both runs in the copy's columns (the upper half).
    int standing = 0;
    double standingRow = 0;
    for (int y = 0; y < h / 2; ++y)
        for (int x = left; x <= right; ++x)
            if (blue(plain, x, y)) {
                ++standing;
                standingRow += y;
            }
    ASSERT_GT(standing, 200) << "the trooper on the floor in view";
    EXPECT_GT(gainedRow / gained, standingRow / standing);
    std::printf("mirror: %d blue pixels of the copy (mean row %.0f) below the trooper's %d (mean row %.0f), %d lost\n",
                gained, gainedRow / gained, standing, standingRow / standing, lost);
}

}  // namespace
