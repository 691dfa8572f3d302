// The real executable on the sample mission in a window of an X server of its
// own, on the GL device (CTest: gl_process_under_xvfb): screenshots half a
// second apart differ inside the box of the troopers in view (their bank's
// idle plays) and agree outside it. Skipped elsewhere.
#include <gtest/gtest.h>

#include "support/MissionScreenshots.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(GlWindowedProcess, TroopersChangePoseBetweenTwoScreenshotsAndNothingElseMoves) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    // Ten screenshots half a second apart: nine pairs, whose changes add up
    // (a loaded machine may draw few frames between one pair).
    constexpr int kShots = 10;
    const MissionShots s = TakeMissionScreenshots("gl_animation", kShots, 500, nullptr);
    ASSERT_TRUE(s.taken) << "no screenshots\n" << s.log;
    const std::vector<std::vector<uint8_t>>& shots = s.rgb;
    const int width = s.width, height = s.height;

    // The troopers' box: every pixel in the blue of their uniform (or of the
    // posts' holograms beside them) in any shot, grown by a margin for the
    // parts (skin, gear) of other colours.
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = (size_t(y) * width + x) * 3;
            bool any = false;
            for (const auto& shot : shots) any = any || IsSampleBlue(&shot[at]);
            if (!any) continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "no trooper in view";
    const int margin = std::max(4, (maxY - minY) / 4);
    minX -= margin, minY -= margin, maxX += margin, maxY += margin;
    int totalInside = 0;
    for (int i = 1; i < kShots; ++i) {
        const std::vector<uint8_t>& a = shots[i - 1];
        const std::vector<uint8_t>& b = shots[i];
        int inside = 0, outside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t at = (size_t(y) * width + x) * 3;
                const int d = std::abs(a[at] - b[at]) + std::abs(a[at + 1] - b[at + 1]) + std::abs(a[at + 2] - b[at + 2]);
                if (d <= 24) continue;
                // The HUD panel (bottom left) hides once the sample mission ends, which a fast machine reaches.
                if (x < width * 34 / 100 && y > height * 78 / 100) continue;
                if (x >= minX && x <= maxX && y >= minY && y <= maxY) ++inside;
                else ++outside;
            }
        EXPECT_EQ(outside, 0) << "shots " << i - 1 << " and " << i << ": nothing but the troopers moved";
        totalInside += inside;
    }
    EXPECT_GE(totalInside, 4) << "the troopers' pose changed inside (" << minX << ", " << minY << ") - (" << maxX
                              << ", " << maxY << ")";
}

}  // namespace
