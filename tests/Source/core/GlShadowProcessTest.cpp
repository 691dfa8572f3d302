// Blob shadows in the window (CTest: gl_process_under_xvfb): mission "tst1" without bots (and without its
// graph, so that its placed troopers stand), the player spawned by the spawn screen itself. The caped trooper
// ahead of the player's one casts its blob along the sun, to its left on the grass: that strip of ground is
// darker than the grass just behind and just in front of it (without the blob the three match within a few
// percent). Skipped elsewhere.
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
    // In an 800 x 600 window: the blob at x 170 to 300, y 340 to 375; the grass 15 pixels behind and in front.
    const double blob = MeanLevel(s, 0.2125, 0.375, 0.567, 0.625);
    const double behind = MeanLevel(s, 0.2125, 0.375, 0.5, 0.542);
    const double before = MeanLevel(s, 0.2125, 0.375, 0.658, 0.7);
    ASSERT_GT(behind, 150.0) << "lit grass behind the blob";
    ASSERT_GT(before, 150.0) << "lit grass in front of it";
    const double ratio = blob / ((behind + before) / 2);
    EXPECT_LT(ratio, 0.9) << "the blob's strip " << blob << " against the grass " << behind << ", " << before;
    EXPECT_GT(ratio, 0.5) << "half the blob's strength at the default darkness";
    std::printf("the blob's strip of grass at %.2f of the grass around it\n", ratio);
}

}  // namespace
