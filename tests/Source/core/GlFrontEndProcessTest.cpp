// The real executable in the front end, windowed in an X server of its own on
// the GL device (CTest: gl_process_under_xvfb): the start screen shows the
// sample movie's colour bars over most of the window and the title in its
// colour in the upper middle; Return starts the sample mission, whose scripts
// run; SIGTERM ends it with 0. Skipped elsewhere.
#include <gtest/gtest.h>

#include "support/FocusProcessWindow.h"
#include "support/ReadTextFile.h"
#include "support/WindowScreenshot.h"
#include "support/WindowedGameProcess.h"
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

int Shell(const std::string& command) { return std::system(command.c_str()); }

bool Near(const uint8_t* p, int r, int g, int b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

// Waits until the log holds `text` (or the deadline or the child's end).
bool WaitForLog(const std::string& log, const std::string& text, pid_t child, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end && waitpid(child, nullptr, WNOHANG) == 0) {
        if (ReadTextFile(log).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ReadTextFile(log).find(text) != std::string::npos;
}

TEST(GlWindowedProcess, FrontEndShowsTheStartScreenAndReturnStartsTheSampleSkirmish) {
    if (const std::string why = ScreenshotTestSkipReason("shell.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[] = "/tmp/sk-front-end-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/gl_front_end_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    const pid_t child = StartWindowedFrontEnd(runtimeDir, log);
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    if (window.empty()) kill(child, SIGKILL);
    ASSERT_FALSE(window.empty()) << ReadTextFile(log);
    ASSERT_TRUE(WaitForLog(log, "ifs_start: Enter", child, 30)) << ReadTextFile(log);
    // The start-up's saves show their pop-up, which a Return would answer: wait them out.
    ASSERT_TRUE(WaitForLog(log, "campaign saved", child, 30)) << ReadTextFile(log);
    std::this_thread::sleep_for(std::chrono::seconds(2));   // drawn for a while
    // The movie's bars (eight colours of 16 and 223 levels), away from its
    // cross-fade between loops: the best of a few shots.
    auto barPixels = [](const std::vector<uint8_t>& image) {
        int n = 0;
        for (size_t i = 0; i + 2 < image.size(); i += 3) {
            bool bar = true;
            for (int c = 0; c < 3; ++c) bar = bar && (std::abs(image[i + c] - 223) <= 28 || std::abs(image[i + c] - 24) <= 28);
            n += bar ? 1 : 0;
        }
        return n;
    };
    int width = 0, height = 0;
    std::vector<uint8_t> rgb, candidate;
    bool taken = false;
    for (int i = 0; i < 4; ++i) {
        if (!WindowScreenshot(window, shot, &width, &height, &candidate)) continue;
        if (!taken || barPixels(candidate) > barPixels(rgb)) rgb = candidate;
        taken = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    // Held for a few frames: the input is read once a frame.
    Shell("timeout 5 xdotool keydown --window " + window + " Return; sleep 0.3; "
          "timeout 5 xdotool keyup --window " + window + " Return");
    const bool pre = WaitForLog(log, "ifs_start: starting tstskirmish", child, 20);
    const bool post = WaitForLog(log, "ScriptPostLoad", child, 30);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string text = ReadTextFile(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << text;
    ASSERT_TRUE(taken) << "no screenshot of window " << window;
    EXPECT_TRUE(pre) << text;
    EXPECT_TRUE(post) << text;

    // The movie behind most of the window (the still background gave way to
    // it), the title's colour in the upper middle (x 25-75 %, y 5-35 %).
    int background = 0, title = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (Near(p, 33, 44, 74, 8)) ++background;
            if (x >= width / 4 && x <= width * 3 / 4 && y >= height / 20 && y <= height * 35 / 100 &&
                Near(p, 223, 223, 32, 8))
                ++title;
        }
    EXPECT_GE(title, 300) << "title pixels in a " << width << " x " << height << " window";
    EXPECT_GE(barPixels(rgb), width * height / 2);
    EXPECT_LT(background, width * height / 20);
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

}  // namespace
