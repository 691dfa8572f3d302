// The real executable in a window of an X server of its own, on the GL device
// (CTest: transition_process_under_xvfb): on the fade test mission the view
// is lit after the spawn and, once the script's transition has begun, black
// through its 30 s hold; on the blast test mission a fuel barrel's blast that
// hurts the player flashes its whole view red. SIGTERM ends each run with 0.
// Skipped elsewhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/FocusProcessWindow.h"
#include "support/MissionScreenshots.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/WindowScreenshot.h"
#include "support/WindowedGameProcess.h"

namespace {

// The mean of the pixels' largest channel.
double MeanBrightness(const std::vector<uint8_t>& rgb) {
    if (rgb.empty()) return -1.0;
    uint64_t sum = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) sum += std::max({rgb[i], rgb[i + 1], rgb[i + 2]});
    return static_cast<double>(sum) / static_cast<double>(rgb.size() / 3);
}

// The brightest of the screenshots taken every half second for `seconds` (-1: none taken).
double Brightest(const std::string& window, const std::string& shot, int seconds) {
    double best = -1.0;
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (WindowScreenshot(window, shot, &width, &height, &rgb)) best = std::max(best, MeanBrightness(rgb));
    }
    return best;
}

TEST(ScreenTransitionProcess, TheScriptsFadeTurnsTheLitViewBlackThroughItsHold) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[] = "/tmp/sk-fade-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/transition_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    const pid_t child = StartWindowedProcess(runtimeDir, log, "SK_LOG_LEVEL", "1", "tstfade");
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    const bool spawned = !window.empty() && WaitForLogText(log, "character 0 spawned", child, 120);
    // Lit in the two seconds before the fade (the spawn display's own dissolve lasts 0.3 s).
    const double lit = spawned ? Brightest(window, shot, 1) : -1.0;
    const bool begun = spawned && WaitForLogText(log, "tstfade: transition begun", child, 60);
    // A second into the hold of 30 s: every screenshot black.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double held = begun ? Brightest(window, shot, 3) : 256.0;
    kill(child, window.empty() ? SIGKILL : SIGTERM);
    int status = -1;
    waitpid(child, &status, 0);
    const std::string text = ReadTextFile(log);
    ASSERT_FALSE(window.empty()) << text;
    ASSERT_TRUE(spawned) << text;
    ASSERT_TRUE(begun) << text;
    EXPECT_GT(lit, 40.0) << "the view is lit before the fade";
    EXPECT_LT(held, 8.0) << "the brightest screenshot of the hold";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

// Mean red and green of each quarter of the view.
struct Quarters {
    double red[4] = {}, green[4] = {};
};

Quarters QuarterMeans(const std::vector<uint8_t>& rgb, int width, int height) {
    Quarters q;
    uint64_t r[4] = {}, g[4] = {}, n[4] = {};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int k = (y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1);
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            r[k] += p[0];
            g[k] += p[1];
            ++n[k];
        }
    for (int k = 0; k < 4; ++k) {
        q.red[k] = n[k] != 0 ? static_cast<double>(r[k]) / n[k] : 0.0;
        q.green[k] = n[k] != 0 ? static_cast<double>(g[k]) / n[k] : 0.0;
    }
    return q;
}

// How far the least tinted quarter moved toward red against `before`: its red less its green, gained.
double LeastRedShift(const Quarters& before, const Quarters& now) {
    double least = 1e9;
    for (int k = 0; k < 4; ++k)
        least = std::min(least, (now.red[k] - now.green[k]) - (before.red[k] - before.green[k]));
    return least;
}

TEST(ScreenTransitionProcess, ABlastThatHurtsThePlayerFlashesItsWholeViewRed) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[] = "/tmp/sk-blast-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/blast_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    const pid_t child = StartWindowedProcess(runtimeDir, log, "SK_LOG_LEVEL", "1", "tstblast");
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    const bool placed = !window.empty() && WaitForLogText(log, "tstblast: player placed", child, 120);
    // The view by the barrel before the blast, then screenshots back to back until 3 s after it: the
    // flash (0.3 s at most) lies in one of them.
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    bool before = false;
    Quarters calm;
    double shift = -1e9;
    if (placed && WindowScreenshot(window, shot, &width, &height, &rgb)) {
        before = true;
        calm = QuarterMeans(rgb, width, height);
        const std::string done = "tstblast: barrel down";
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool down = false;
        while (std::chrono::steady_clock::now() < until) {
            if (!down && ReadTextFile(log).find(done) != std::string::npos) {
                down = true;
                until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            }
            if (!WindowScreenshot(window, shot, &width, &height, &rgb)) continue;
            shift = std::max(shift, LeastRedShift(calm, QuarterMeans(rgb, width, height)));
        }
    }
    kill(child, window.empty() ? SIGKILL : SIGTERM);
    int status = -1;
    waitpid(child, &status, 0);
    const std::string text = ReadTextFile(log);
    ASSERT_FALSE(window.empty()) << text;
    ASSERT_TRUE(placed) << text;
    ASSERT_TRUE(before);
    EXPECT_NE(text.find("tstblast: player hurt"), std::string::npos) << "the blast reaches the player\n" << text;
    EXPECT_GT(shift, 30.0) << "every quarter of the view turns red in one screenshot";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

}  // namespace
