// The real executable on the sample mission in a window of an X server of its
// own, on the GL device (CTest: gl_process_under_xvfb), without bots:
// screenshots half a second apart differ inside the box of the troopers in
// view (the player's and the placed ones: their bank's idle plays) and agree
// outside it, but for the grey smoke of the barrel's wreck, which drifts up
// once the script has blown it up. Skipped elsewhere.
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
    const MissionShots s = TakeMissionScreenshots("gl_animation", kShots, 500, nullptr, "tst1", nullptr, MissionBots::kNone);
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
    // The smoke's box: the changed pixels that are grey (equal channels, not dark) in either shot.
    const auto smokeGrey = [](const uint8_t* p) {
        const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
        return lo >= 40 && hi - lo <= 20;
    };
    const auto changed = [](const uint8_t* a, const uint8_t* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
    };
    // The HUD panel (bottom left) hides once the sample mission ends, which a fast machine reaches.
    const auto hud = [&](int x, int y) { return x < width * 34 / 100 && y > height * 78 / 100; };
    int smokeMinX = width, smokeMinY = height, smokeMaxX = -1, smokeMaxY = -1;
    for (int i = 1; i < kShots; ++i)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t at = (size_t(y) * width + x) * 3;
                const uint8_t* a = &shots[i - 1][at];
                const uint8_t* b = &shots[i][at];
                if (hud(x, y) || !changed(a, b) || !(smokeGrey(a) || smokeGrey(b))) continue;
                smokeMinX = std::min(smokeMinX, x - 4);
                smokeMinY = std::min(smokeMinY, y - 4);
                smokeMaxX = std::max(smokeMaxX, x + 4);
                smokeMaxY = std::max(smokeMaxY, y + 4);
            }
    int totalInside = 0;
    for (int i = 1; i < kShots; ++i) {
        const std::vector<uint8_t>& a = shots[i - 1];
        const std::vector<uint8_t>& b = shots[i];
        int inside = 0, outside = 0;
        int firstX = -1, firstY = -1;   // the first change outside, for the message
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t at = (size_t(y) * width + x) * 3;
                if (!changed(&a[at], &b[at]) || hud(x, y)) continue;
                if (x >= minX && x <= maxX && y >= minY && y <= maxY) {
                    ++inside;
                } else if (!(x >= smokeMinX && x <= smokeMaxX && y >= smokeMinY && y <= smokeMaxY)) {
                    if (outside++ == 0) firstX = x, firstY = y;
                }
            }
        const size_t first = (size_t(std::max(firstY, 0)) * width + std::max(firstX, 0)) * 3;
        EXPECT_EQ(outside, 0) << "shots " << i - 1 << " and " << i << ": nothing but the troopers and the smoke moved; first at ("
                              << firstX << ", " << firstY << "): " << int(a[first]) << " " << int(a[first + 1]) << " "
                              << int(a[first + 2]) << " to " << int(b[first]) << " " << int(b[first + 1]) << " "
                              << int(b[first + 2]) << "; troopers (" << minX << ", " << minY << ") - (" << maxX << ", "
                              << maxY << "), smoke (" << smokeMinX << ", " << smokeMinY << ") - (" << smokeMaxX << ", "
                              << smokeMaxY << ")";
        totalInside += inside;
    }
    EXPECT_GE(totalInside, 4) << "the troopers' pose changed inside (" << minX << ", " << minY << ") - (" << maxX
                              << ", " << maxY << ")";
}

}  // namespace
