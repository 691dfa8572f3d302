// Screenshots of the real executable on a sample mission ("tst1" unless
// another is given), windowed under the test's X server: the run starts (SK_CONSOLE set to the console lines
// given, if any), its window gets the focus, three seconds after the local
// player's spawn (its log line; at most a minute's wait) `count`
// shots are taken `intervalMs` apart, then the run ends on SIGTERM (which
// must end it with 0). With MissionBots::kNone the run spawns no bots
// ("+noai"): a test of what the mission places, or of the player, sees the
// same scene every run, not the bots' fights (their shots, flashes and
// smoke differ from run to run). The skip reason is empty when the X
// server, xdotool, ImageMagick's import and the built sample data are all there.
//   if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
//   const MissionShots s = TakeMissionScreenshots("gl_screenshot", 1, 0, nullptr);
//   const MissionShots c = TakeMissionScreenshots("gl_cell", 1, 0, "vis.Enable 0", "tstcell");
//   const MissionShots q = TakeMissionScreenshots("gl_cape", 1, 0, nullptr, "tst1", nullptr, MissionBots::kNone);
//   ASSERT_TRUE(s.taken) << s.log;
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/FocusProcessWindow.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/WindowScreenshot.h"
#include "support/WindowedGameProcess.h"

inline std::string MissionScreenshotSkipReason() {
    if (std::getenv("SK_XVFB_TEST") == nullptr || std::getenv("DISPLAY") == nullptr)
        return "runs under xvfb-run (CTest: gl_process_under_xvfb)";
    if (std::system("command -v xdotool >/dev/null && command -v import >/dev/null") != 0)
        return "no xdotool or ImageMagick import";
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/mission.lvl").c_str(), &st) != 0)
        return "no sample data built";
    return "";
}

// Fills `folder`/data/_lvl_pc with links to (or copies of) the build's level files, all but `except` (a name
// under _lvl_pc), which the caller writes: a run in `folder` reads the sample data with that one file changed.
inline void LinkBuiltLevels(const std::string& folder, const std::string& except) {
    const std::filesystem::path built = std::filesystem::path(SK_BINARY_DIR) / "data" / "_lvl_pc";
    const std::filesystem::path levels = std::filesystem::path(folder) / "data" / "_lvl_pc";
    std::filesystem::create_directories(levels);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(built)) {
        const std::filesystem::path target = levels / std::filesystem::relative(entry.path(), built);
        if (entry.is_directory()) {
            std::filesystem::create_directories(target);
        } else if (entry.path() != built / except) {   // links may not lead outside the game's folder
            std::error_code linked;
            std::filesystem::create_hard_link(entry.path(), target, linked);
            if (linked) std::filesystem::copy_file(entry.path(), target);
        }
    }
}

struct MissionShots {
    bool taken = false;   // every shot, all of one size
    int width = 0;
    int height = 0;
    std::vector<std::vector<uint8_t>> rgb;
    std::string log;      // the run's stderr
};

// Any of the sample's blues: the troopers' uniform (about 49, 64, 113 under the
// full ambient light) and the command posts' holograms (about 0, 48, 154).
inline bool IsSampleBlue(const uint8_t* p) { return p[2] > 70 && p[2] > p[0] + 30 && p[2] > p[1] + 25; }
// The uniform's blue alone: the holograms' has no red.
inline bool IsUniformBlue(const uint8_t* p) { return p[0] > 20 && IsSampleBlue(p); }

// Whether the mission's bots spawn and play.
enum class MissionBots { kPlay, kNone };

// `workDir`: the folder the game runs in (its data/), the build tree unless given.
inline MissionShots TakeMissionScreenshots(const std::string& name, int count, int intervalMs,
                                           const char* consoleLines, const char* mission = "tst1",
                                           const char* workDir = nullptr, MissionBots bots = MissionBots::kPlay) {
    MissionShots out;
    char runtimeDir[] = "/tmp/sk-gl-shot-XXXXXX";
    if (mkdtemp(runtimeDir) == nullptr) return out;
    const std::string log = std::string(SK_BINARY_DIR) + "/" + name + "_run.log";
    if (consoleLines != nullptr) setenv("SK_CONSOLE", consoleLines, 1);
    setenv("SK_LOG_LEVEL", "0", 1);   // the log names the player's spawn and counts the frames drawn
    const pid_t child =
        StartWindowedGame(runtimeDir, log, nullptr, mission, workDir, bots == MissionBots::kNone ? "+noai" : nullptr);
    unsetenv("SK_CONSOLE");
    unsetenv("SK_LOG_LEVEL");
    if (child <= 0) return out;
    const std::string window = FocusProcessWindow(child, 60);
    if (window.empty()) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        out.log = ReadTextFile(log);
        return out;
    }
    // The local player in the scene (a loaded machine may take long to get there), then the mission drawing.
    WaitForLogText(log, "character 0 spawned", child, 60);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // And at least 40 frames drawn since (a loaded machine may have drawn a handful in those 3 s).
    WaitForFramesAfterLogText(log, "character 0 spawned", 40, child, 60);
    out.rgb.resize(static_cast<size_t>(count));
    out.taken = true;
    for (int i = 0; i < count && out.taken; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
        int w = 0, h = 0;
        out.taken = WindowScreenshot(window, std::string(runtimeDir) + "/shot.rgb", &w, &h, &out.rgb[i]);
        out.taken = out.taken && (i == 0 || (w == out.width && h == out.height));
        out.width = w;
        out.height = h;
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    out.log = ReadTextFile(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out.log;
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
    return out;
}
