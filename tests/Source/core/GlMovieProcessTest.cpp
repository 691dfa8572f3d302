// The real executable on the in-game movie test mission "tstmovie", windowed
// in an X server of its own (CTest: gl_process_under_xvfb): one second in the
// script starts the in-game movie, a still green picture, which fills the
// window while ScriptCB_IsMoviePlaying is true; after its segment the game
// comes back and the call answers false. Skipped elsewhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/FocusProcessWindow.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/WindowScreenshot.h"
#include "support/WindowedGameProcess.h"

namespace {

// Pixels near the movie's green (24, 200, 48).
int GreenPixels(const std::vector<uint8_t>& rgb) {
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (std::abs(rgb[i] - 24) <= 24 && std::abs(rgb[i + 1] - 200) <= 24 && std::abs(rgb[i + 2] - 48) <= 24) ++n;
    return n;
}

TEST(GlWindowedProcess, AnInGameMovieFillsTheWindowWhileItPlaysAndGivesTheGameBack) {
    if (const std::string why = ScreenshotTestSkipReason("mission.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[] = "/tmp/sk-movie-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/gl_movie_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    // The script's lines reach the log at level 1.
    const pid_t child = StartWindowedProcess(runtimeDir, log, "SK_LOG_LEVEL", "1", "tstmovie", nullptr, false, nullptr);
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    if (window.empty()) kill(child, SIGKILL);
    ASSERT_FALSE(window.empty()) << ReadTextFile(log);
    // The sanitizer build draws slowly: generous waits, and shots until the movie shows.
    const bool started = WaitForLogText(log, "tstmovie: movie playing true", child, 180);
    int width = 0, height = 0, green = 0;
    bool taken = false;
    const std::string afterLine = "tstmovie: after the movie, playing false";
    for (int i = 0; started && i < 240 && green < 1; ++i) {
        std::vector<uint8_t> during;
        if (WindowScreenshot(window, shot, &width, &height, &during)) {
            taken = true;
            if (GreenPixels(during) >= width * height * 9 / 10) green = GreenPixels(during);
        }
        if (ReadTextFile(log).find(afterLine) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    const bool after = WaitForLogText(log, afterLine, child, 180);
    std::vector<uint8_t> later;
    const bool takenAfter = after && WindowScreenshot(window, shot, &width, &height, &later);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string text = ReadTextFile(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << text;
    ASSERT_TRUE(started) << text;
    ASSERT_TRUE(taken) << "no screenshot of window " << window;
    EXPECT_GE(green, width * height * 9 / 10) << "no shot of the green movie over the " << width << " x " << height << " window";
    EXPECT_TRUE(after) << text;
    ASSERT_TRUE(takenAfter);
    EXPECT_LT(GreenPixels(later), width * height / 4);
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

}  // namespace
