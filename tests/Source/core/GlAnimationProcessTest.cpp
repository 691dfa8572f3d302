// The real executable on the sample mission in a window of an X server of its
// own, on the GL device (CTest: gl_process_under_xvfb): screenshots half a
// second apart differ inside the box of the troopers in view (their bank's
// idle plays) and agree outside it. Skipped elsewhere.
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
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(GlWindowedProcess, TroopersChangePoseBetweenTwoScreenshotsAndNothingElseMoves) {
    if (const std::string why = ScreenshotTestSkipReason("mission.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[] = "/tmp/sk-gl-anim-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/gl_animation_run.log";
    const pid_t child = StartWindowedGame(runtimeDir, log, nullptr);
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    if (window.empty()) kill(child, SIGKILL);
    ASSERT_FALSE(window.empty()) << ReadTextFile(log);
    std::this_thread::sleep_for(std::chrono::seconds(3));   // the mission is loaded and drawing
    // Ten screenshots half a second apart: nine pairs (a loaded machine may
    // draw few frames, so a single pair may see little of the idle's motion).
    constexpr int kShots = 10;
    std::system(("timeout 5 xdotool windowfocus --sync " + window + " 2>/dev/null").c_str());
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> shots(kShots);
    bool taken = true;
    for (int i = 0; i < kShots && taken; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
        int w = 0, h = 0;
        taken = WindowScreenshot(window, std::string(runtimeDir) + "/shot.rgb", &w, &h, &shots[i]);
        taken = taken && (i == 0 || (w == width && h == height));
        width = w;
        height = h;
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadTextFile(log);
    ASSERT_TRUE(taken) << "no screenshots of window " << window;

    // The troopers' box: every pixel in the blue of their uniform in any
    // shot, grown by a margin for the parts (skin, gear) of other colours.
    const auto uniform = [](const uint8_t* p) { return p[2] > 70 && p[2] > p[0] + 30 && p[2] > p[1] + 25; };
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = (size_t(y) * width + x) * 3;
            bool any = false;
            for (const auto& shot : shots) any = any || uniform(&shot[at]);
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
                if (x >= minX && x <= maxX && y >= minY && y <= maxY) ++inside;
                else ++outside;
            }
        EXPECT_EQ(outside, 0) << "shots " << i - 1 << " and " << i << ": nothing but the troopers moved";
        totalInside += inside;
    }
    EXPECT_GE(totalInside, 4) << "the troopers' pose changed inside (" << minX << ", " << minY << ") - (" << maxX
                              << ", " << maxY << ")";
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

}  // namespace
