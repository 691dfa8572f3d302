// The real executable windowed in an X server of its own (CTest:
// mission_round_under_xvfb): two missions in one process, as a player plays
// them. The end test mission "tstend" loads behind the loading screen (its
// dusk sky), its script's victory puts the result's banner over the game,
// Return leaves the statistics for the front end, where Down marks test
// mission 1 and Return starts it: it loads behind the loading screen again
// (its report in the log: that load is over before a screenshot comes), its
// player spawns and it plays 10 s. SIGTERM ends the run with 0. Skipped
// elsewhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/FocusProcessWindow.h"
#include "support/MissionPixels.h"
#include "support/MissionScreenshots.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/SpawnScreenInput.h"
#include "support/WindowScreenshot.h"
#include "support/WindowedGameProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The most pixels `count` found in screenshots taken as fast as they come until the log holds `text`
// `times` times (or `enough` pixels were seen, or `seconds` passed).
int MostPixelsUntil(const std::string& window, const std::string& shot, const std::string& log, const std::string& text,
                    int times, int seconds, int (*count)(const std::vector<uint8_t>&, int, int), int* width,
                    int* height) {
    int best = 0, enough = 1 << 30;
    std::vector<uint8_t> rgb;
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    while (best < enough && Clock::now() < until && Count(ReadTextFile(log), text) < times) {
        if (!WindowScreenshot(window, shot, width, height, &rgb)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        best = std::max(best, count(rgb, *width, *height));
        enough = *width * *height / 20;
    }
    return best;
}

// The mission the newest "ifs_start: marked" line after `from` names ("" for none).
std::string MarkedAfter(const std::string& log, size_t from) {
    const std::string mark = "ifs_start: marked ";
    const size_t at = log.rfind(mark);
    if (at == std::string::npos || at < from) return "";
    return log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
}

TEST(MissionRoundProcess, AVictoryTheFrontEndAndASecondMissionEachShowTheirScreens) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[] = "/tmp/sk-round-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/mission_round_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    // The spawn screens confirm by themselves ("spawn.Auto 1" holds for the second mission too).
    const pid_t child = StartWindowedProcess(runtimeDir, log, "SK_LOG_LEVEL", "1", "tstend", nullptr, false, "+nofocuspause");
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    int width = 0, height = 0;
    const int firstSky = window.empty() ? 0
                                        : MostPixelsUntil(window, shot, log, "character 0 spawned", 1, 180, LoadSkyPixels,
                                                          &width, &height);
    // The banner shows 7.6 s from the script's victory.
    const bool decided = !window.empty() && WaitForLogText(log, "end display: winner mask", child, 180);
    int banner = 0;
    if (decided) {
        std::vector<uint8_t> rgb;
        const auto until = Clock::now() + std::chrono::seconds(6);
        while (Clock::now() < until && banner <= 600)
            if (WindowScreenshot(window, shot, &width, &height, &rgb))
                banner = std::max(banner, EndBannerPixels(rgb, width, height));
    }
    // Return, held, until the statistics give way to the front end.
    bool frontEnd = decided && WaitForLogText(log, "ifs_teamstats: Enter", child, 120);
    if (frontEnd) {
        frontEnd = false;
        for (int i = 0; i < 6 && !frontEnd; ++i) {
            PressKey(window, "Return");
            frontEnd = WaitForLogText(log, "ifs_start: Enter", child, 8);
        }
    }
    // Down until test mission 1 is marked, then Return until a mission starts.
    std::string marked;
    bool started = false;
    if (frontEnd) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const size_t from = ReadTextFile(log).rfind("ifs_start: Enter");
        // Held until the mark moves (a longer hold repeats the step), then released.
        for (int i = 0; i < 8 && (marked = MarkedAfter(ReadTextFile(log), from)) != "tst1"; ++i) {
            const int marks = Count(ReadTextFile(log), "ifs_start: marked ");
            RunShell("timeout 5 xdotool keydown --window " + window + " Down");
            WaitForLogCount(log, "ifs_start: marked ", marks + 1, child, 3);
            RunShell("timeout 5 xdotool keyup --window " + window + " Down");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        for (int i = 0; i < 6 && marked == "tst1" && !started; ++i) {
            PressKey(window, "Return");
            started = WaitForLogText(log, "ifs_start: starting", child, 8);
        }
    }
    const bool spawned = started && WaitForLogCount(log, "character 0 spawned", 2, child, 180);
    if (spawned) std::this_thread::sleep_for(std::chrono::seconds(10));
    const bool alive = spawned && waitpid(child, nullptr, WNOHANG) == 0;
    kill(child, window.empty() ? SIGKILL : SIGTERM);
    int status = -1;
    waitpid(child, &status, 0);
    const std::string text = ReadTextFile(log);
    const std::string tail = text.size() > 6000 ? text.substr(text.size() - 6000) : text;
    ASSERT_FALSE(window.empty()) << tail;
    EXPECT_GT(firstSky, width * height / 20) << "the first load's sky in a " << width << " x " << height << " window";
    ASSERT_TRUE(decided) << tail;
    EXPECT_GT(banner, 600) << "the banner's letters in the middle of the view";
    ASSERT_TRUE(frontEnd) << tail;
    ASSERT_EQ(marked, "tst1") << tail;
    ASSERT_TRUE(started) << tail;
    EXPECT_NE(text.find("ifs_start: starting tst1"), std::string::npos) << tail;
    // The second load is over before most screenshots come: the loading screen's own report tells it was up.
    EXPECT_NE(text.find("loading screen: ", text.find("ifs_start: starting tst1")), std::string::npos) << tail;
    ASSERT_TRUE(spawned) << tail;
    EXPECT_TRUE(alive) << "the second mission ended within 10 s\n" << tail;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << tail;
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

}  // namespace
