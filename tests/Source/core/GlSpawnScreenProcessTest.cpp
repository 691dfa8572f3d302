// The real executable on the sample mission in a window of an X server of its
// own (CTest: gl_process_under_xvfb), played as a player plays it: the spawn
// screen comes up with the class titles on the left; a click on "team1", key
// "2" and a click on Ok spawn the local player with the second class at the
// post; Escape opens the pause menu, Down and Return on Quit end the run by
// itself with 0. Headless, each opening of the display logs one line and the
// display confirms the shown choice by itself. Skipped elsewhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/MissionScreenshots.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/SampleMissionRun.h"
#include "support/SpawnScreenInput.h"
#include "support/WindowScreenshot.h"

namespace {

TEST(GlWindowedProcess, TheSpawnScreenPicksAClassAndPostAndEscapePausesAndQuitEndsTheRun) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[] = "/tmp/sk-spawn-screen-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/gl_spawn_screen_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    // The side choice first, then the spawn screen.
    const SpawnScreenRun run = StartOnSpawnScreenAsTeam1(runtimeDir, log);
    ASSERT_GT(run.child, 0);
    ASSERT_FALSE(run.window.empty()) << ReadTextFile(log);
    const pid_t child = run.child;
    const std::string& window = run.window;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const bool taken = WindowScreenshot(window, shot, &width, &height, &rgb);
    PressKey(window, "2");
    ClickAt(run.okX, run.okY);
    const bool spawned = WaitForLogText(log, "character 0 spawned: team 1, class 1", child, 30);
    const bool scripted = WaitForLogText(log, "CharacterSpawn    0    1", child, 10);
    PressKey(window, "Escape");
    const bool paused = WaitForLogText(log, "ifs_pausemenu: Enter", child, 10);
    // Down stops at the last item, Quit.
    for (int i = 0; i < 3; ++i) PressKey(window, "Down");
    PressKey(window, "Return");
    // The run ends by itself.
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    const std::string text = ReadTextFile(log);
    EXPECT_TRUE(run.opened) << text;
    ASSERT_TRUE(taken) << "no screenshot of window " << window;
    EXPECT_TRUE(run.placed) << text;
    EXPECT_TRUE(spawned) << text;
    EXPECT_TRUE(scripted) << text;
    EXPECT_TRUE(paused) << text;
    EXPECT_NE(done, 0) << "the run did not end by itself";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // The slot titles' text (their yellow) in the left third of the spawn screen.
    int title = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 3; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (p[0] > 150 && p[1] > 150 && p[2] < 100) ++title;
        }
    EXPECT_GE(title, 100) << "slot-title pixels in a " << width << " x " << height << " window";
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

// Headless nobody can click: the display opens once per life, logs it and confirms the shown choice.
TEST(SpawnScreenProcess, HeadlessEachOpeningLogsOneLineAndThePlayerSpawns) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data";
    int status = 0;
    const std::string log = RunSampleMission("spawn_screen_headless.log", 500, &status, [](const std::string& l) {
        return l.find("character 0 spawned: team 1") != std::string::npos;
    });
    size_t opens = 0;
    for (size_t at = log.find("spawn display open: local player 0"); at != std::string::npos;
         at = log.find("spawn display open: local player 0", at + 1))
        ++opens;
    EXPECT_EQ(opens, 1u) << log;
    EXPECT_TRUE(HasLine(log, {"character 0 spawned: team 1, class 0"})) << log;
    EXPECT_TRUE(HasLine(log, {"ifs_pc_SpawnSelect_fnInit"})) << log;
    EXPECT_FALSE(HasLine(log, {"no script \"game_interface\""})) << log;
}

}  // namespace
