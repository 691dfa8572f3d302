// The real executable on the test mission "tsthover": the script makes a
// tst_hover 4 m over flat ground and puts the local player in its driver
// seat. Headless, the hover settles where its spring balances gravity, the
// player's character answers the hover as its vehicle and the world's console
// shows the health of the drone it drives; in a window of an
// X server of its own (CTest: hover_process_under_xvfb) the forward key held
// for three seconds drives it forward.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Source/vehicles/EntityHover.h"
#include "support/FocusProcessWindow.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/SampleMissionRun.h"

namespace {

struct Point {
    float x, y, z;
};

// The script's "tsthover at" lines after `from`, in order.
std::vector<Point> HoverPositions(const std::string& log, size_t from = 0) {
    std::vector<Point> out;
    for (size_t at = log.find("tsthover at", from); at != std::string::npos; at = log.find("tsthover at", at + 1)) {
        Point p{};
        if (std::sscanf(log.c_str() + at + 11, "%f %f %f", &p.x, &p.y, &p.z) == 3) out.push_back(p);
    }
    return out;
}

// The height where the sample hover's ray spring (0.6 m, stiffness 6, damping 2.5) holds it: its discrete step
// damps this frame's fall too.
float SampleBalanceHeight() {
    const float h = 0.6f, k = 6.0f, d = 2.5f, g = EntityHover::kGravity, dt = 1.0f / 30.0f;
    float lo = 0.0f, hi = 10.0f * h;
    for (int i = 0; i < 60; ++i) {
        const float mid = 0.5f * (lo + hi);
        const float f = std::clamp(1.0f - (mid - h) / (9.0f * h), 0.0f, 1.0f);
        ((h - mid) * k + f * g + d * g * dt - g > 0.0f ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
}

TEST(HoverProcess, TheScriptsHoverSettlesAtItsHeightAndTakesThePlayer) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log = RunSampleMission(
        "hover_process_run.log", 0, &status,
        [](const std::string& text) {
            const size_t entered = text.find("tsthover entered");
            return entered != std::string::npos && HoverPositions(text, entered).size() >= 14;
        },
        "1", "tsthover", "tsthover spawned");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(HasLine(log, {"tsthover made", "true"})) << log;
    EXPECT_TRUE(HasLine(log, {"tsthover ground", "0"})) << log;
    EXPECT_TRUE(HasLine(log, {"character 0 boards tst_hover seat 0"})) << log;
    EXPECT_TRUE(HasLine(log, {"tsthover entered", "true"})) << "GetCharacterVehicle answers the hover\n" << log;
    // The world's console mirrors the drone it drives: both at the hover class's 600.
    EXPECT_TRUE(HasLine(log, {"tsthover console", "600", "600", "600", "600"})) << log;
    const std::vector<Point> at = HoverPositions(log);
    ASSERT_GE(at.size(), 14u) << log;
    EXPECT_GT(at.front().y, 2.0f) << "made 4 m up, raised by its hover height";
    const Point last = at.back(), before = at[at.size() - 2];
    EXPECT_NEAR(last.y, SampleBalanceHeight(), 0.02f) << log;
    EXPECT_NEAR(last.y, before.y, 0.01f) << "at rest";
    EXPECT_NEAR(last.x, 0.0f, 0.05f);
    EXPECT_NEAR(last.z, 10.0f, 0.05f) << "an idle driver does not move it";
    EXPECT_EQ(log.find("FATAL"), std::string::npos);
}

TEST(HoverProcess, TheForwardKeyHeldForThreeSecondsDrivesThePlayersHover) {
    if (std::getenv("SK_XVFB_TEST") == nullptr || std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run (CTest: hover_process_under_xvfb)";
    if (RunShell("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "no xdotool";
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    char runtimeDir[64] = "/tmp/sk-hover-run-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/hover_window_run.log";
    std::remove(log.c_str());
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(SK_BINARY_DIR) != 0) _exit(120);
        if (std::freopen(log.c_str(), "w", stderr) == nullptr) _exit(121);
        if (std::freopen(log.c_str(), "a", stdout) == nullptr) _exit(121);
        setenv("SK_LOG_LEVEL", "1", 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
        setenv("XDG_DATA_HOME", runtimeDir, 1);   // saves in the run's own folder
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(SK_EXE_PATH, SK_EXE_PATH, "+win", "+nosound", "+fixedrate", "30", "tsthover", static_cast<char*>(nullptr));
        _exit(122);
    }
    ASSERT_GT(child, 0);
    const bool ready = WaitForLogText(log, "tsthover entered", child, 90) && !FocusProcessWindow(child, 60).empty() &&
                       WaitForLogCount(log, "tsthover at", 6, child, 60);
    std::string text = ReadTextFile(log);
    const size_t start = text.size();
    const std::vector<Point> rest = HoverPositions(text);
    if (ready) {
        RunShell("xdotool keydown w");
        std::this_thread::sleep_for(std::chrono::seconds(3));
        RunShell("xdotool keyup w");
        WaitForLogCount(log, "tsthover at", static_cast<int>(rest.size()) + 7, child, 20);
    }
    text = ReadTextFile(log);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
    ASSERT_TRUE(ready) << text;
    ASSERT_FALSE(rest.empty()) << text;
    const std::vector<Point> driven = HoverPositions(text, start);
    ASSERT_FALSE(driven.empty()) << text;
    EXPECT_GT(driven.back().z - rest.back().z, 5.0f) << "several metres forward\n" << text;
    EXPECT_NEAR(driven.back().x, rest.back().x, 2.0f) << "straight ahead";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
