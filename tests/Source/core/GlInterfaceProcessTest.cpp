// The real executable on the sample mission in a window of an X server of its
// own, on the GL device (CTest: gl_process_under_xvfb): a screenshot of its
// window shows the clear colour, the mouse cursor's quad in the colours of
// the sample cursor texture (an orange arrow with a black outline), the
// troopers in view drawn as models in the blue of their uniform texture
// (before the renderer drew models, the clear colour showed there), and the
// sample HUD layout's framed panel in the bottom left. Skipped elsewhere.
#include <gtest/gtest.h>

#include "support/FocusProcessWindow.h"
#include "support/ReadTextFile.h"
#include "support/WindowScreenshot.h"
#include "support/WindowedGameProcess.h"
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(GlWindowedProcess, ScreenshotShowsTheTroopersTheCursorQuadTheHudPanelAndTheClearColour) {
    if (const std::string why = ScreenshotTestSkipReason("mission.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[] = "/tmp/sk-gl-shot-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/gl_screenshot_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    const pid_t child = StartWindowedGame(runtimeDir, log, nullptr);
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    if (window.empty()) kill(child, SIGKILL);
    ASSERT_FALSE(window.empty()) << ReadTextFile(log);
    std::this_thread::sleep_for(std::chrono::seconds(3));   // the mission is loaded and drawing
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const bool taken = WindowScreenshot(window, shot, &width, &height, &rgb);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadTextFile(log);
    ASSERT_TRUE(taken) << "no screenshot of window " << window;

    // The cursor's orange fill; everything far from it is the clear colour (black).
    auto near = [](const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12;
    };
    // The blue team's uniform (about 49, 64, 113 under the full ambient light).
    const auto uniform = [](const uint8_t* p) { return p[2] > 70 && p[2] > p[0] + 30 && p[2] > p[1] + 25; };
    int orange = 0, minX = width, minY = height, maxX = -1, maxY = -1, clear = 0, troopers = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (near(p, 0, 0, 0)) ++clear;
            if (uniform(p)) ++troopers;
            if (!near(p, 255, 170, 40)) continue;
            ++orange;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    EXPECT_GE(orange, 150) << "the arrow's 272 orange texels";
    EXPECT_LE(maxX - minX, 33) << "all within one 32 x 32 quad";
    EXPECT_LE(maxY - minY, 33);
    EXPECT_GE(troopers, 100) << "the three troopers of the blue team standing at their post";
    EXPECT_GE(clear, width * height * 9 / 10) << "the rest is mostly the clear colour";

    // The HUD panel's frame (the teal band of "tst_hud_frame" and its light
    // inner line), shown by "initialize" on the first frame: all of it in the
    // bottom left of the window.
    int frame = 0, outside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (!(p[1] >= 150 && p[1] > p[0] + 60 && p[2] > 110)) continue;
            ++frame;
            if (!(x < width * 2 / 5 && y > height * 3 / 4)) ++outside;
        }
    EXPECT_GE(frame, 2000) << "the frame covers its band round the panel";
    EXPECT_EQ(outside, 0) << "nothing of it outside the bottom left";
    EXPECT_TRUE(near(&rgb[(size_t(height - 1) * width + width - 1) * 3], 0, 0, 0));
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

}  // namespace
