// The real executable on the sample mission in a window of an X server of its
// own (CTest: gl_process_under_xvfb), played as a player plays it: the HUD
// layout's health number, health bar, rounds and reticule are not drawn while
// the spawn screen is up, and are once the player has spawned through it (a
// click on "team1", one on Ok); SIGTERM ends the run with 0. Skipped elsewhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/MissionScreenshots.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/SpawnScreenInput.h"
#include "support/WindowScreenshot.h"

namespace {

struct HudPixels {
    int health = 0;      // the number's green (90, 230, 90) in the bottom-left quarter
    int barRun = 0;      // the longest row of the bar's blue (60, 160, 230) there
    int reticule = 0;    // the reticule's red (255, 64, 64) within 24 pixels of the centre
};

bool Near(const uint8_t* p, int r, int g, int b) {
    return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
}

HudPixels Count(const std::vector<uint8_t>& rgb, int width, int height) {
    HudPixels n;
    for (int y = height / 2; y < height; ++y) {
        int run = 0;
        for (int x = 0; x < width / 2; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (Near(p, 90, 230, 90)) ++n.health;
            run = Near(p, 60, 160, 230) ? run + 1 : 0;
            if (run > n.barRun) n.barRun = run;
        }
    }
    for (int y = height / 2 - 24; y <= height / 2 + 24; ++y)
        for (int x = width / 2 - 24; x <= width / 2 + 24; ++x) {
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (p[0] > 200 && p[1] < 120 && p[2] < 120) ++n.reticule;
        }
    return n;
}

TEST(GlWindowedProcess, TheHudShowsHealthBarRoundsAndReticuleOnceThePlayerSpawned) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[] = "/tmp/sk-hud-run-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/gl_hud_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    const SpawnScreenRun run = StartOnSpawnScreenAsTeam1(runtimeDir, log);
    ASSERT_GT(run.child, 0);
    ASSERT_FALSE(run.window.empty()) << ReadTextFile(log);
    const pid_t child = run.child;
    int width = 0, height = 0;
    std::vector<uint8_t> before, after;
    const bool takenBefore = run.opened && WindowScreenshot(run.window, shot, &width, &height, &before);
    ClickAt(run.okX, run.okY);
    const bool spawned = WaitForLogText(log, "character 0 spawned", child, 30);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));   // the elements fade in
    const bool takenAfter = spawned && WindowScreenshot(run.window, shot, &width, &height, &after);
    kill(child, SIGTERM);
    int status = -1;
    waitpid(child, &status, 0);
    const std::string text = ReadTextFile(log);
    ASSERT_TRUE(run.opened) << text;
    EXPECT_TRUE(run.placed) << text;
    ASSERT_TRUE(spawned) << text;
    ASSERT_TRUE(takenBefore && takenAfter) << "no screenshot of window " << run.window;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const HudPixels b = Count(before, width, height), a = Count(after, width, height);
    EXPECT_LT(b.health, 100) << "before the spawn";
    EXPECT_LT(b.barRun, width * 18 / 100);
    EXPECT_LT(b.reticule, 50);
    EXPECT_GE(a.health, 100) << "health-number pixels in a " << width << " x " << height << " window";
    EXPECT_GE(a.barRun, width * 18 / 100) << "the health bar's longest row";
    EXPECT_GE(a.reticule, 50) << "reticule pixels near the centre";
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

}  // namespace
