// The real executable in a window of the test's X server (CTest:
// gl_process_under_xvfb): Print Screen writes "ScreenShots/screenshot_0000.tga"
// in the game's folder (the build tree), the window's own picture through the gamma curve.
// Skipped elsewhere.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/FocusProcessWindow.h"
#include "support/MissionScreenshots.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/TempFolder.h"
#include "support/WindowScreenshot.h"
#include "support/WindowedGameProcess.h"

namespace {

TEST(GlWindowedProcess, PrintScreenWritesTheWindowThroughTheGammaCurve) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    // The game runs in the build tree (its data/ may not be reached through a link): its pictures go there.
    TempFolder runtime("sk_gl_printscreen");
    const std::string shots = std::string(SK_BINARY_DIR) + "/ScreenShots";
    std::filesystem::remove_all(shots);
    const std::string log = std::string(SK_BINARY_DIR) + "/gl_printscreen_run.log";
    setenv("SK_LOG_LEVEL", "1", 1);   // the spawn and the picture are INFORM lines
    const pid_t child = StartWindowedGame(runtime.Path().c_str(), log, nullptr, "tst1", nullptr, "+noai");
    unsetenv("SK_LOG_LEVEL");
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    bool written = false;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    if (!window.empty()) {
        WaitForLogText(log, "character 0 spawned", child, 60);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // Held over a few frames: the game reads the key's state once a frame.
        RunShell("timeout 5 xdotool keydown Print");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        RunShell("timeout 5 xdotool keyup Print");
        written = WaitForLogText(log, "screenshot: ScreenShots\\screenshot_0000.tga", child, 30);
        WindowScreenshot(window, runtime.Path() + "/shot.rgb", &w, &h, &rgb);
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(written) << ReadTextFile(log);
    const std::string tga = ReadTextFile(shots + "/screenshot_0000.tga");
    ASSERT_EQ(tga.size(), 18 + size_t(w) * h * 3) << "the window's size, " << w << " x " << h;
    EXPECT_EQ(static_cast<uint8_t>(tga[17]), 0x20) << "top row first";
    EXPECT_FALSE(std::filesystem::exists(shots + "/temp000"));
    // The scene of a mission without bots nearly stands still: the window a
    // moment later is mostly the same picture, each byte of the file its byte
    // through the curve.
    int close = 0;
    for (size_t p = 0; p < size_t(w) * h; ++p) {
        bool all = true;
        for (int c = 0; c < 3; ++c) {
            const double curved = std::trunc(255.0 * std::pow(rgb[p * 3 + c] / 255.0, 1.0 / 1.2));
            const int got = static_cast<uint8_t>(tga[18 + p * 3 + (2 - c)]);   // blue, green, red
            all = all && std::abs(got - curved) <= 2;
        }
        close += all ? 1 : 0;
    }
    EXPECT_GE(close, w * h * 3 / 4) << "of " << w * h << " pixels (the pond's waves and the smoke move)";
    std::filesystem::remove_all(shots);
}

}  // namespace
