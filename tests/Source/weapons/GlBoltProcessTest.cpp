// The real executable on the sample mission in a window of an X server of its
// own, on the GL device (CTest: gl_process_under_xvfb): while the left button
// is held the local player's rifle fires, and its bolts show as pixels in the
// orange of their glow that the shot before the press did not have (no bots:
// their bolts would count as the player's). Skipped elsewhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/FocusProcessWindow.h"
#include "support/ProcessLogWait.h"
#include "support/MissionScreenshots.h"
#include "support/ReadTextFile.h"
#include "support/WindowScreenshot.h"
#include "support/WindowedGameProcess.h"

namespace {

// The rifle bolt's glow over the dark scene: strong red, some green, little blue.
bool IsBoltOrange(const uint8_t* p) { return p[0] > 150 && p[1] > 40 && p[1] < 210 && p[2] < 120 && p[0] > p[2] + 100; }

TEST(GlWindowedProcess, HeldLeftButtonShowsTheRiflesBolts) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[] = "/tmp/sk-gl-bolt-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/gl_bolt_run.log";
    setenv("SK_LOG_LEVEL", "1", 1);   // the log names the player's spawn
    const pid_t child = StartWindowedProcess(runtimeDir, log, "SK_CONSOLE", "vis.Enable 0", "tst1", nullptr, false, "+noai");
    unsetenv("SK_LOG_LEVEL");
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    if (window.empty()) kill(child, SIGKILL);
    ASSERT_FALSE(window.empty()) << ReadTextFile(log);
    // The local player spawned (a loaded machine may take long to get there), then frames with the button up.
    WaitForLogText(log, "character 0 spawned", child, 60);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::string shot = std::string(runtimeDir) + "/shot.rgb";
    int width = 0, height = 0;
    std::vector<uint8_t> before;
    const bool tookBefore = WindowScreenshot(window, shot, &width, &height, &before);
    std::system("timeout 5 xdotool mousedown 1");
    // Shots while firing: the most new orange pixels of any of them.
    int bestNew = 0;
    for (int i = 0; i < 4 && tookBefore; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        int w = 0, h = 0;
        std::vector<uint8_t> firing;
        if (!WindowScreenshot(window, shot, &w, &h, &firing) || w != width || h != height) break;
        int fresh = 0;
        for (size_t at = 0; at + 2 < firing.size(); at += 3) fresh += IsBoltOrange(&firing[at]) && !IsBoltOrange(&before[at]);
        bestNew = std::max(bestNew, fresh);
    }
    std::system("timeout 5 xdotool mouseup 1");
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string text = ReadTextFile(log);
    ASSERT_TRUE(tookBefore) << text;
    EXPECT_GE(bestNew, 20) << "bolt pixels while the button was held\n" << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

}  // namespace
