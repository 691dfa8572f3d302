// The sample mission windowed under the test's X server shows its sky: the
// upper part of the window holds the dome's blues, not the clear colour, over
// the ground's colours below. Skipped elsewhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/MissionScreenshots.h"

namespace {

struct Band {
    int pixels = 0;
    int cleared = 0;   // the clear colour (black)
    int sky = 0;       // the dome: blue above red, not dark
    int ground = 0;    // the terrain's layers, grass and path: red and green above blue
};

Band Measure(const MissionShots& s, int top, int bottom) {
    Band b;
    for (int y = top; y < bottom; ++y)
        for (int x = s.width / 5; x < s.width * 4 / 5; ++x) {
            const uint8_t* p = &s.rgb[0][(static_cast<size_t>(y) * s.width + x) * 3];
            ++b.pixels;
            const int sum = p[0] + p[1] + p[2];
            if (sum < 24) ++b.cleared;
            if (p[2] > p[0] + 20 && sum > 200) ++b.sky;
            if (p[0] > p[2] + 8 && p[1] > p[2] + 8) ++b.ground;
        }
    return b;
}

TEST(GlWindowedProcess, TheSampleMissionShowsItsSkyAboveItsGround) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const MissionShots s = TakeMissionScreenshots("gl_sky", 1, 0, nullptr);
    ASSERT_TRUE(s.taken) << s.log;
    const Band upper = Measure(s, s.height / 20, s.height / 4);
    const Band lower = Measure(s, s.height * 4 / 5, s.height * 19 / 20);
    ASSERT_GT(upper.pixels, 1000);
    EXPECT_LT(upper.cleared, upper.pixels / 10) << "the dome is drawn where the clear colour was";
    EXPECT_GT(upper.sky, upper.pixels / 2) << "the dome's blues fill the upper part";
    EXPECT_GT(lower.ground, lower.pixels / 3) << "the ground below";
}

}  // namespace
