// The real executable on the sample mission in a window of an X server of its
// own (CTest: hud_process_under_xvfb), played as a player plays it: once the
// player has spawned through the spawn screen, the control tip of the first
// seconds on foot shows in the layout's tool-tip line (its yellow across the
// lower middle of the view); SIGTERM ends the run with 0. Skipped elsewhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

// Pixels of the tool-tip line's colour (255, 230, 140) in the view's lower middle band.
int TipPixels(const std::vector<uint8_t>& rgb, int width, int height) {
    int n = 0;
    for (int y = height * 70 / 100; y < height * 88 / 100; ++y)
        for (int x = width * 40 / 100; x < width; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (p[0] > 215 && p[1] > 195 && p[1] < 250 && p[2] > 95 && p[2] < 185) ++n;
        }
    return n;
}

// A click may miss a frame on a loaded machine: Ok again until the player is in play.
bool SpawnThroughOk(const SpawnScreenRun& run, const std::string& log) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        ClickAt(run.okX, run.okY);
        if (WaitForLogText(log, "character 0 spawned", run.child, 20)) return true;
    }
    return false;
}

TEST(HudWindowedProcess, AControlTipShowsInTheToolTipLineOnFootAfterTheSpawn) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[] = "/tmp/sk-hud-tip-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/hud_tip_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    const SpawnScreenRun run = StartOnSpawnScreenAsTeam1(runtimeDir, log);
    ASSERT_GT(run.child, 0);
    ASSERT_FALSE(run.window.empty()) << ReadTextFile(log);
    const pid_t child = run.child;
    const bool spawned = SpawnThroughOk(run, log);
    int width = 0, height = 0, best = 0;
    std::vector<uint8_t> rgb, seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (spawned && best < 40 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        if (!WindowScreenshot(run.window, shot, &width, &height, &rgb)) continue;
        if (const int n = TipPixels(rgb, width, height); n > best) {
            best = n;
            seen = rgb;
        }
    }
    // The frame with the most tip pixels stays beside the log (raw RGB, width x height).
    if (std::FILE* f = seen.empty() ? nullptr : std::fopen((std::string(SK_BINARY_DIR) + "/hud_tip_window.rgb").c_str(), "wb")) {
        std::fwrite(seen.data(), 1, seen.size(), f);
        std::fclose(f);
    }
    kill(child, SIGTERM);
    int status = -1;
    waitpid(child, &status, 0);
    const std::string text = ReadTextFile(log);
    ASSERT_TRUE(run.opened) << text;
    ASSERT_TRUE(spawned) << text;
    EXPECT_GE(best, 40) << "tool-tip pixels in a " << width << " x " << height << " window";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

}  // namespace
