// The real executable on the sample mission in a window of an X server of its
// own, on the GL device (CTest: gl_process_under_xvfb): a screenshot of its
// window shows the ground (the terrain's grass and dirt under the horizon), the mouse cursor's quad in the colours of
// the sample cursor texture (an orange arrow with a black outline), the
// troopers in view drawn as models in the blue of their uniform texture
// (before the renderer drew models, the clear colour showed there), and the
// sample HUD layout's framed panel in the bottom left (the troopers stand in
// the sample's visibility cell, seen through its door); with "vis.DebugDraw"
// the scene tree's outlines. Skipped elsewhere.
#include <gtest/gtest.h>

#include "support/MissionScreenshots.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Pixels of the scene tree's outline colour (bright green) above the HUD and
// outside the minimap, whose friendly markers are green too.
int DebugGreenPixels(const MissionShots& s) {
    int n = 0;
    for (int y = 0; y < s.height * 3 / 5; ++y)
        for (int x = 0; x < s.width; ++x) {
            if (x > s.width * 7 / 10 && y < s.height * 2 / 5) continue;
            const uint8_t* p = &s.rgb[0][(size_t(y) * s.width + x) * 3];
            if (p[1] >= 200 && p[0] <= 100 && p[2] <= 100) ++n;
        }
    return n;
}

TEST(GlWindowedProcess, ScreenshotShowsTheTroopersTheHudPanelAndTheGroundButNoCursorInPlay) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const MissionShots s = TakeMissionScreenshots("gl_screenshot", 1, 0, nullptr);
    ASSERT_TRUE(s.taken) << "no screenshot\n" << s.log;
    const std::vector<uint8_t>& rgb = s.rgb[0];
    const int width = s.width, height = s.height;

    // The cursor's orange fill; the ground: green above red and blue (grass), or red above blue (dirt).
    auto near = [](const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12;
    };
    auto ground = [](const uint8_t* p) {
        return (p[1] > p[0] + 4 && p[1] > p[2] + 8) || (p[0] > p[2] + 20 && p[0] > 40);
    };
    // The chase camera hangs behind the local player, whose own blue soldier
    // fills the lower middle: the troopers and the ground are counted
    // above the lower two fifths.
    const int upper = height * 3 / 5;
    // Orange pixels counted by a summed-area table: the cursor's arrow fills
    // hundreds of them in one 32-pixel square, while the scattered orange of a
    // cape's stripes or a passing rifle bolt stays far below that in any square.
    std::vector<int> sum(size_t(width + 1) * (height + 1), 0);
    int grass = 0, troopers = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (y < upper && ground(p)) ++grass;
            if (y < upper && IsUniformBlue(p)) ++troopers;
            sum[size_t(y + 1) * (width + 1) + x + 1] = (near(p, 255, 170, 40) ? 1 : 0) + sum[size_t(y) * (width + 1) + x + 1] +
                                                       sum[size_t(y + 1) * (width + 1) + x] - sum[size_t(y) * (width + 1) + x];
        }
    constexpr int kSquare = 32;
    int densest = 0;
    for (int y = kSquare; y <= height; ++y)
        for (int x = kSquare; x <= width; ++x)
            densest = std::max(densest, sum[size_t(y) * (width + 1) + x] - sum[size_t(y - kSquare) * (width + 1) + x] -
                                            sum[size_t(y) * (width + 1) + x - kSquare] +
                                            sum[size_t(y - kSquare) * (width + 1) + x - kSquare]);
    // The spawn screen confirmed by itself and closed: leaving the GUI's last
    // screen hides the full-screen interface with the cursor while the player plays.
    EXPECT_LT(densest, 40) << "the cursor is hidden in play";
    EXPECT_GE(troopers, 100) << "the three troopers of the blue team standing at their post";
    EXPECT_GE(grass, width * upper / 10) << "the ground reaches up to the horizon";
    std::printf("uniform pixels above the player: %d, ground %d of %d\n", troopers, grass, width * upper);

    // The HUD panel's frame (the teal band of "tst_hud_frame" and its light
    // inner line), shown by "initialize" on the first frame: all of it in the
    // bottom left of the window. The minimap at the top right (its friendly
    // markers pulse through the same colours) is not the frame, nor a blade's
    // green glow in the player's hand (blue well below green), nor cp4's pale
    // hologram column in the distance (red above the frame's 160).
    int frame = 0, outside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (!(p[1] >= 150 && p[1] > p[0] + 60 && p[2] > 110 && p[2] + 50 > p[1] && p[0] < 170)) continue;
            if (x > width * 7 / 10 && y < height * 2 / 5) continue;
            ++frame;
            if (!(x < width * 2 / 5 && y > height * 3 / 4)) ++outside;
        }
    EXPECT_GE(frame, 2000) << "the frame covers its band round the panel";
    EXPECT_EQ(outside, 0) << "nothing of it outside the bottom left";
    // The ground at the player's feet: a good part of the bottom rows right of the player's soldier (the
    // team's bots move about and may stand in most of them).
    int feet = 0, feetGround = 0;
    for (int y = height - 8; y < height; ++y)
        for (int x = width * 7 / 10; x < width; ++x, ++feet) feetGround += ground(&rgb[(size_t(y) * width + x) * 3]);
    EXPECT_GE(feetGround * 5, feet) << "the ground at the player's feet";
    EXPECT_LT(DebugGreenPixels(s), 20) << "no outline of the scene tree without \"vis.DebugDraw\"";
}

// With "vis.DebugDraw" on, the scene tree's boxes the view holds whole are
// drawn as bright green lines (one debug draw a frame). How many boxes the
// view holds whole follows the scene (shadow casters' widened spheres make
// fewer, larger nodes): about 150 pixels in tst1's start view, against fewer
// than 20 without the switch.
TEST(GlWindowedProcess, VisDebugDrawOutlinesTheSceneTreesBoxes) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const MissionShots s = TakeMissionScreenshots("gl_debugdraw", 1, 0, "vis.DebugDraw 1");
    ASSERT_TRUE(s.taken) << "no screenshot\n" << s.log;
    EXPECT_GE(DebugGreenPixels(s), 100);
}

}  // namespace
