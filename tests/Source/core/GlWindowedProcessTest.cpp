// The real executable on the sample mission in a window of an X server of its
// own, on the GL device (CTest: gl_process_under_xvfb): it presents frames,
// goes on through a resize, loses the device while its window is unmapped,
// resets it once the window is back with the focus, and ends with 0 on
// SIGTERM. The device appends its counts to SK_D3D9_REPORT. The run has no
// bots: the device's frames are what it counts, not the fights'. Skipped
// elsewhere.
#include <gtest/gtest.h>

#include "support/FocusProcessWindow.h"
#include "support/ReadTextFile.h"
#include "support/WindowedGameProcess.h"
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

namespace {

int Shell(const std::string& command) { return std::system(command.c_str()); }

struct Counts {
    unsigned presents = 0, lost = 0, resets = 0;
};

// The last line of the report that starts with the event.
bool LastReport(const std::string& text, const std::string& event, Counts* out) {
    std::istringstream lines(text);
    std::string line;
    bool found = false;
    while (std::getline(lines, line)) {
        Counts c;
        char name[16] = {};
        if (std::sscanf(line.c_str(), "%15s presents %u lost %u resets %u", name, &c.presents, &c.lost, &c.resets) == 4 &&
            event == name) {
            *out = c;
            found = true;
        }
    }
    return found;
}

TEST(GlWindowedProcess, PresentsThroughResizeAndHidingAndExitsOnSigterm) {
    if (std::getenv("SK_XVFB_TEST") == nullptr || std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run (CTest: gl_process_under_xvfb)";
    if (Shell("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "no xdotool";
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/mission.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char runtimeDir[] = "/tmp/sk-gl-run-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/gl_process_run.log";
    const std::string report = std::string(SK_BINARY_DIR) + "/gl_process_report.txt";
    std::remove(report.c_str());
    setenv("SK_LOG_LEVEL", "1", 1);   // the device's exit line
    const pid_t child = StartWindowedGame(runtimeDir, log, &report, "tst1", nullptr, "+noai");
    unsetenv("SK_LOG_LEVEL");
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    if (window.empty()) kill(child, SIGKILL);
    ASSERT_FALSE(window.empty()) << ReadTextFile(log);
    // Long enough for 30 presents on a loaded machine (5 frames a second).
    std::this_thread::sleep_for(std::chrono::seconds(6));
    Shell("xdotool windowsize --sync " + window + " 640 400");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Shell("xdotool windowunmap --sync " + window);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Shell("xdotool windowmap --sync " + window);
    Shell("xdotool windowfocus --sync " + window);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << ReadTextFile(log);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadTextFile(log);

    const std::string counts = ReadTextFile(report);
    Counts atReset, atRelease;
    ASSERT_TRUE(LastReport(counts, "release", &atRelease)) << counts;
    ASSERT_TRUE(LastReport(counts, "reset", &atReset)) << counts;
    // Frame counts, not rates: a loaded machine presents fewer frames in the same seconds.
    EXPECT_GE(atReset.presents, 10u) << counts;          // frames before the window went away
    EXPECT_GE(atRelease.lost, 1u) << counts;             // Present answered DEVICELOST while unmapped
    EXPECT_GT(atRelease.presents, atReset.presents + 5) << counts;    // frames after the reset

    // The device's last line, at exit, counts the frames it presented and the draws it made: every frame draws.
    const std::string text = ReadTextFile(log);
    const size_t at = text.rfind("render device: ");
    ASSERT_NE(at, std::string::npos) << text;
    unsigned frames = 0;
    double seconds = 0.0;
    unsigned long long draws = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "render device: %u frames presented in %lf s, %llu draws", &frames,
                          &seconds, &draws),
              3)
        << text.substr(at, 120);
    EXPECT_GE(frames, 5u) << text.substr(at, 120);
    EXPECT_GT(seconds, 0.0);
    EXPECT_GT(draws, static_cast<unsigned long long>(frames)) << text.substr(at, 120);
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

}  // namespace
