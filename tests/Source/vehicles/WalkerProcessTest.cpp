// The real executable on the test mission "tstwalker": the script drops a
// tst_walker onto the road of "tst1" and puts the local player in its pilot
// seat. Headless, the walker comes to stand on its feet and stays there (it
// neither sinks nor floats); in a window of an X server of its own (CTest:
// walker_process_under_xvfb) the forward key held for three seconds walks it
// ahead, and a screenshot is taken mid-stride (walker_stride.png).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/FocusProcessWindow.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/SampleMissionRun.h"

namespace {

struct Point {
    float x, y, z;
};

// Returns the positions in log order, looking only at text from byte offset `from` on. The 12
// skips the length of "tstwalker at"; a match not followed by three numbers is dropped, so the
// result can hold fewer entries than the log has matches.
std::vector<Point> WalkerPositions(const std::string& log, size_t from = 0) {
    std::vector<Point> out;
    for (size_t at = log.find("tstwalker at", from); at != std::string::npos; at = log.find("tstwalker at", at + 1)) {
        Point p{};
        if (std::sscanf(log.c_str() + at + 12, "%f %f %f", &p.x, &p.y, &p.z) == 3) out.push_back(p);
    }
    return out;
}

TEST(WalkerProcess, TheScriptsWalkerDropsOntoItsFeetAndTakesThePlayer) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log = RunSampleMission(
        "walker_process_run.log", 0, &status,
        [](const std::string& text) {
            // Only positions logged after the entry line count, so those from the fall before it
            // cannot satisfy the wait for six.
            const size_t entered = text.find("tstwalker entered");
            return entered != std::string::npos && WalkerPositions(text, entered).size() >= 6;
        },
        "1", "tstwalker", "tstwalker spawned");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(HasLine(log, {"tstwalker made", "true"})) << log;
    EXPECT_TRUE(HasLine(log, {"tstwalker entered", "true"})) << "GetCharacterVehicle answers the walker\n" << log;
    const std::vector<Point> at = WalkerPositions(log);
    // Has to be an ASSERT: the lines below call front() and back() and index size() - 3, which a
    // short list would not allow.
    ASSERT_GE(at.size(), 8u) << log;
    EXPECT_GT(at.front().y, at.back().y + 5.0f) << "it fell from 20 m up";
    // Compares the last sample with the one two before it: with 8 samples, indices 7 and 5.
    const Point last = at.back(), before = at[at.size() - 3];
    EXPECT_NEAR(last.y, before.y, 0.02f) << "standing: neither sinking nor floating\n" << log;
    EXPECT_NEAR(last.x, 8.0f, 0.1f);
    EXPECT_NEAR(last.z, -56.0f, 0.1f) << "an idle pilot does not walk it";
    EXPECT_EQ(log.find("FATAL"), std::string::npos);
}

TEST(WalkerProcess, TheForwardKeyHeldWalksThePlayersWalkerAhead) {
    // DISPLAY alone is not enough, since an ordinary desktop session sets it too and the key
    // presses would land there.
    if (std::getenv("SK_XVFB_TEST") == nullptr || std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run (CTest: walker_process_under_xvfb)";
    if (RunShell("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "no xdotool";
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char runtimeDir[64] = "/tmp/sk-walker-run-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/walker_window_run.log";
    // An old log would let the waits below match lines of an earlier run.
    std::remove(log.c_str());
    const pid_t child = fork();
    if (child == 0) {
        // The forked child leaves through _exit, so it never runs the test runner's exit handlers;
        // 120, 121 and 122 tell which step failed.
        if (chdir(SK_BINARY_DIR) != 0) _exit(120);
        if (std::freopen(log.c_str(), "w", stderr) == nullptr) _exit(121);
        if (std::freopen(log.c_str(), "a", stdout) == nullptr) _exit(121);
        setenv("SK_LOG_LEVEL", "1", 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
        setenv("XDG_DATA_HOME", runtimeDir, 1);   // saves in the run's own folder
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(SK_EXE_PATH, SK_EXE_PATH, "+win", "+nosound", "+fixedrate", "30", "tstwalker", static_cast<char*>(nullptr));
        _exit(122);
    }
    ASSERT_GT(child, 0);
    std::string window;
    // The order matters: the window is sought only once the pilot is seated, and eight positions
    // must be logged before the key goes down.
    const bool ready = WaitForLogText(log, "tstwalker entered", child, 90) &&
                       !(window = FocusProcessWindow(child, 60)).empty() && WaitForLogCount(log, "tstwalker at", 8, child, 60);
    std::string text = ReadTextFile(log);
    // Marks where the log stood before the key press: `rest` comes from the text before it,
    // `walked` from the text after.
    const size_t start = text.size();
    const std::vector<Point> rest = WalkerPositions(text);
    if (ready) {
        RunShell("xdotool keydown w");
        // 2.5 s before the screenshot and 0.5 s after make the three seconds; the key stays down
        // during the capture, which adds its own time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        RunShell("timeout 20 import -window " + window + " " + std::string(SK_BINARY_DIR) + "/walker_stride.png");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        RunShell("xdotool keyup w");
        WaitForLogCount(log, "tstwalker at", static_cast<int>(rest.size()) + 7, child, 20);
    }
    text = ReadTextFile(log);
    // Stopping the child and removing its folder come before the assertions, as a failed ASSERT
    // returns at once and would skip them.
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
    ASSERT_TRUE(ready) << text;
    ASSERT_FALSE(rest.empty()) << text;
    const std::vector<Point> walked = WalkerPositions(text, start);
    ASSERT_FALSE(walked.empty()) << text;
    // Ground distance only, height left out: dx = 0 and dz = 6 give 6, above the limit of 3.
    const float dx = walked.back().x - rest.back().x, dz = walked.back().z - rest.back().z;
    EXPECT_GT(std::sqrt(dx * dx + dz * dz), 3.0f) << "some metres ahead at 2 m/s\n" << text;
    // The program must answer SIGTERM with a normal exit of code 0; death by the signal itself
    // fails WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
