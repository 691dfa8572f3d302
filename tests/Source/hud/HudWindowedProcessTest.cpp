// The real executable in a window of an X server of its own (CTest:
// hud_process_under_xvfb). On the sample mission, played as a player plays
// it: once the player has spawned through the spawn screen, the control tip
// of the first seconds on foot shows in the layout's tool-tip line (its
// yellow across the lower middle of the view), and the large map's hint
// control opens the hint page over the paused game until Return, the health
// panel shown in play hidden beneath it. On the
// pop-up test mission: the selection pop-up's panel shows over the paused
// game, whose timer stands still. On the kill-line test mission a bot's kill
// shows its line in the message text. On the HUD test mission: team 1's 37
// reinforcements show in the layout's blue. On the capture test mission: the
// bar of the player's capture of a neutral post fills in its team's blue at
// the right edge. While the sample mission loads, the loading screen shows
// its dusk background; with the developer option on, E then End show the HUD
// editor's list of elements over the paused game. SIGTERM ends each run with
// 0. Skipped elsewhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/NameHash.h"
#include "support/FocusProcessWindow.h"
#include "support/MissionPixels.h"
#include "support/MissionScreenshots.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/SpawnScreenInput.h"
#include "support/WindowScreenshot.h"
#include "support/WindowedGameProcess.h"

namespace {

// A fresh folder under /tmp named from a mkdtemp pattern, removed with what the run left in it when the test ends
// (also when an assertion ends it early).
struct RuntimeFolder {
    char path[64] = {};
    bool made = false;
    explicit RuntimeFolder(const char* pattern) {
        std::snprintf(path, sizeof path, "%s", pattern);
        made = mkdtemp(path) != nullptr;
    }
    ~RuntimeFolder() {
        std::error_code ignored;
        if (made) std::filesystem::remove_all(path, ignored);
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;
};

// Sends the signal to a game started by the test and waits for it: its wait status.
int StopProcess(pid_t child, int signal) {
    kill(child, signal);
    int status = -1;
    waitpid(child, &status, 0);
    return status;
}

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

// Pixels of the pop-up panel's teal frame (the sample's "tst_hud_frame") in the middle of the view.
int PanelPixels(const std::vector<uint8_t>& rgb, int width, int height) {
    int n = 0;
    for (int y = height * 25 / 100; y < height * 65 / 100; ++y)
        for (int x = width * 20 / 100; x < width * 80 / 100; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (p[0] < 90 && p[1] > 150 && p[2] > 120 && p[1] > p[2]) ++n;
        }
    return n;
}

// Pixels of the health panel at the view's lower left: its health number's green (90, 230, 90), its bar's blue
// (60, 160, 230) and its frame's teal.
int HealthPanelPixels(const std::vector<uint8_t>& rgb, int width, int height) {
    int n = 0;
    for (int y = height * 78 / 100; y < height * 99 / 100; ++y)
        for (int x = 0; x < width * 35 / 100; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            const bool green = p[1] > 200 && p[0] < 140 && p[2] < 140;
            const bool blue = p[0] < 100 && p[1] > 135 && p[1] < 190 && p[2] > 205;
            const bool teal = p[0] < 90 && p[1] > 150 && p[2] > 120 && p[1] > p[2];
            if (green || blue || teal) ++n;
        }
    return n;
}

// Pixels of team 1's reinforcement count (40, 120, 255) at the top left of the view, where "tsthud" puts it.
int TeamCountPixels(const std::vector<uint8_t>& rgb, int width, int height) {
    int n = 0;
    for (int y = height * 27 / 100; y < height * 42 / 100; ++y)
        for (int x = 0; x < width * 18 / 100; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (p[0] < 80 && p[1] > 90 && p[1] < 160 && p[2] > 220) ++n;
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

// Screenshots of the window every half second for `seconds` (or until `enough` pixels counted); the most
// pixels `count` found in one, whose frame stays beside the logs as `keep` (raw RGB, width x height).
int MostPixels(const std::string& window, const std::string& shot, int seconds, int enough,
               int (*count)(const std::vector<uint8_t>&, int, int), const char* keep, int* width, int* height) {
    int best = 0;
    std::vector<uint8_t> rgb, seen;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (best < enough && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!WindowScreenshot(window, shot, width, height, &rgb)) continue;
        if (const int n = count(rgb, *width, *height); n > best) {
            best = n;
            seen = rgb;
        }
    }
    if (std::FILE* f = seen.empty() ? nullptr : std::fopen((std::string(SK_BINARY_DIR) + "/" + keep).c_str(), "wb")) {
        std::fwrite(seen.data(), 1, seen.size(), f);
        std::fclose(f);
    }
    return best;
}

TEST(HudWindowedProcess, AControlTipShowsInTheToolTipLineOnFootAfterTheSpawn) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const RuntimeFolder folder("/tmp/sk-hud-tip-XXXXXX");
    ASSERT_TRUE(folder.made);
    const char* runtimeDir = folder.path;
    const std::string log = std::string(SK_BINARY_DIR) + "/hud_tip_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    const SpawnScreenRun run = StartOnSpawnScreenAsTeam1(runtimeDir, log);
    ASSERT_GT(run.child, 0);
    ASSERT_FALSE(run.window.empty()) << ReadTextFile(log);
    const pid_t child = run.child;
    const bool spawned = SpawnThroughOk(run, log);
    int width = 0, height = 0;
    const int best = spawned ? MostPixels(run.window, shot, 90, 40, TipPixels, "hud_tip_window.rgb", &width, &height) : 0;
    const int status = StopProcess(child, SIGTERM);
    const std::string text = ReadTextFile(log);
    ASSERT_TRUE(run.opened) << text;
    ASSERT_TRUE(spawned) << text;
    EXPECT_GE(best, 40) << "tool-tip pixels in a " << width << " x " << height << " window";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(HudWindowedProcess, TheSelectionPopupsPanelShowsOverThePausedGame) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const RuntimeFolder folder("/tmp/sk-hud-popup-XXXXXX");
    ASSERT_TRUE(folder.made);
    const char* runtimeDir = folder.path;
    const std::string log = std::string(SK_BINARY_DIR) + "/hud_popup_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    // The spawn display confirms by itself; a second in, the script opens the pop-up.
    const pid_t child = StartWindowedProcess(runtimeDir, log, "SK_LOG_LEVEL", "1", "tstpopup");
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    const bool shown = !window.empty() && WaitForLogText(log, "tstpopup: selection shown", child, 120);
    // Six seconds over the paused game: the panel stays, the script's two-second timer does not elapse.
    int width = 0, height = 0;
    const int best = shown ? MostPixels(window, shot, 6, 1 << 30, PanelPixels, "hud_popup_window.rgb", &width, &height) : 0;
    const int status = StopProcess(child, window.empty() ? SIGKILL : SIGTERM);
    const std::string text = ReadTextFile(log);
    ASSERT_FALSE(window.empty()) << text;
    ASSERT_TRUE(shown) << text;
    EXPECT_GE(best, 200) << "panel-frame pixels in a " << width << " x " << height << " window";
    EXPECT_EQ(text.find("tstpopup: second timer elapsed"), std::string::npos) << "the paused game ran its timer";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The text after the last `label` in the log, up to its line's end; empty when none.
std::string LastLoggedLine(const std::string& log, const std::string& label) {
    const size_t at = log.rfind(label);
    if (at == std::string::npos) return {};
    return log.substr(at + label.size(), log.find('\n', at) - at - label.size());
}

TEST(HudWindowedProcess, TheSamplesHintPageShowsOverThePausedGameUntilReturn) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const RuntimeFolder folder("/tmp/sk-hud-hint-XXXXXX");
    ASSERT_TRUE(folder.made);
    const char* runtimeDir = folder.path;
    const std::string log = std::string(SK_BINARY_DIR) + "/hud_hint_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    const SpawnScreenRun run = StartOnSpawnScreenAsTeam1(runtimeDir, log);
    ASSERT_GT(run.child, 0);
    ASSERT_FALSE(run.window.empty()) << ReadTextFile(log);
    const pid_t child = run.child;
    const bool spawned = SpawnThroughOk(run, log);
    int width = 0, height = 0;
    const int playing = spawned ? MostPixels(run.window, shot, 8, 300, HealthPanelPixels, "hud_hint_playing.rgb", &width, &height) : 0;
    // M until the large map shows (the objectives and hints are offered there), then Q, the hint control.
    bool large = false, shown = false;
    for (int attempt = 0; spawned && attempt < 8 && !shown; ++attempt) {
        large = LastLoggedLine(ReadTextFile(log), "map of player 0: mode ").rfind("1, shown", 0) == 0;
        if (!large) {
            PressKey(run.window, "m");
            WaitForLogText(log, "map of player 0: mode ", child, 3);
            continue;
        }
        PressKey(run.window, "q");
        shown = WaitForLogText(log, "text pop-up 1 shows", child, 5);
    }
    const int best = shown ? MostPixels(run.window, shot, 4, 1 << 30, PanelPixels, "hud_hint_window.rgb", &width, &height) : 0;
    const int healthUnder = shown ? MostPixels(run.window, shot, 2, 1 << 30, HealthPanelPixels, "hud_hint_health.rgb", &width, &height) : 0;
    // The page stays until Return, a fresh Accept.
    const bool stayed = shown && ReadTextFile(log).find("text pop-up 1 closed") == std::string::npos;
    bool closed = false;
    for (int attempt = 0; shown && attempt < 5 && !closed; ++attempt) {
        PressKey(run.window, "Return");
        closed = WaitForLogText(log, "text pop-up 1 closed", child, 5);
    }
    const int after = closed ? MostPixels(run.window, shot, 2, 1 << 30, PanelPixels, "hud_hint_closed.rgb", &width, &height) : 0;
    const int status = StopProcess(child, SIGTERM);
    const std::string text = ReadTextFile(log);
    ASSERT_TRUE(spawned) << text;
    ASSERT_TRUE(large) << text;
    ASSERT_TRUE(shown) << text;
    char page[80];
    std::snprintf(page, sizeof page, "text pop-up 1 shows %08x (page 1 of 1) over the paused game",
                  HashName("level.tst1.hint1"));
    EXPECT_NE(text.find(page), std::string::npos) << text;
    EXPECT_GE(best, 200) << "panel-frame pixels in a " << width << " x " << height << " window";
    EXPECT_GE(playing, 300) << "health-panel pixels in play";
    EXPECT_LT(healthUnder, 30) << "health-panel pixels under the hint page";
    EXPECT_TRUE(stayed) << text;
    EXPECT_TRUE(closed) << text;
    EXPECT_LT(after, 50) << "the panel after Return";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Pixels of a kill line in the message text at the view's top left: the friendly blue (1, 86, 213) or the
// enemy red (223, 32, 32) of the victim's side, as the text draws them over a lit sky (about (46, 116, 220) for
// the blue) or over a black one (the colour's own hue, its edges darker, with no red or no blue at all); the
// troopers' dark blue is too dark and too red to count.
int KillLinePixels(const std::vector<uint8_t>& rgb, int width, int height) {
    int n = 0;
    for (int y = height * 3 / 100; y < height * 25 / 100; ++y)
        for (int x = width * 1 / 100; x < width * 62 / 100; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            const bool blue = (p[2] > 180 && p[2] - p[0] > 100 && p[1] < 170) ||
                              (p[0] < 20 && p[2] > 60 && p[2] > p[1] + 40);
            const bool red = (p[0] > 180 && p[0] - p[2] > 100 && p[1] < 130) ||
                             (p[2] < 20 && p[0] > 60 && p[0] > p[1] + 40);
            if (blue || red) ++n;
        }
    return n;
}

TEST(HudWindowedProcess, ABotsKillShowsItsLineInTheMessageText) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const RuntimeFolder folder("/tmp/sk-hud-kill-XXXXXX");
    ASSERT_TRUE(folder.made);
    const char* runtimeDir = folder.path;
    const std::string log = std::string(SK_BINARY_DIR) + "/hud_kill_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    // The script spawns the player and two hurt bots of the two sides facing each other.
    const pid_t child = StartWindowedProcess(runtimeDir, log, "SK_LOG_LEVEL", "1", "tstkillline");
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    const bool spawned = !window.empty() && WaitForLogText(log, "tstkillline: spawned", child, 120);
    int width = 0, height = 0;
    std::vector<uint8_t> before;
    const int calm = spawned && WindowScreenshot(window, shot, &width, &height, &before)
                         ? KillLinePixels(before, width, height)
                         : 0;
    // The line stays 5 s; screenshots from the kill on.
    const bool killed = spawned && WaitForLogText(log, "tstkillline: kill by bot", child, 120);
    const int best = killed ? MostPixels(window, shot, 5, 1 << 30, KillLinePixels, "hud_kill_window.rgb", &width, &height) : 0;
    const int status = StopProcess(child, window.empty() ? SIGKILL : SIGTERM);
    const std::string text = ReadTextFile(log);
    ASSERT_FALSE(window.empty()) << text;
    ASSERT_TRUE(spawned) << text;
    ASSERT_TRUE(killed) << text;
    EXPECT_LT(calm, 20) << "line-coloured pixels before the kill";
    EXPECT_GE(best, calm + 150) << "kill-line pixels in a " << width << " x " << height << " window";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(HudWindowedProcess, TheHudTestMissionShowsTeamOnesReinforcements) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const RuntimeFolder folder("/tmp/sk-hud-teams-XXXXXX");
    ASSERT_TRUE(folder.made);
    const char* runtimeDir = folder.path;
    const std::string log = std::string(SK_BINARY_DIR) + "/hud_teams_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    // The spawn display confirms by itself ("spawn.Auto 1").
    const pid_t child = StartWindowedProcess(runtimeDir, log, "SK_LOG_LEVEL", "1", "tsthud");
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    const bool spawned = !window.empty() && WaitForLogText(log, "character 0 spawned", child, 120);
    int width = 0, height = 0;
    const int best =
        spawned ? MostPixels(window, shot, 30, 60, TeamCountPixels, "hud_teams_window.rgb", &width, &height) : 0;
    const int status = StopProcess(child, window.empty() ? SIGKILL : SIGTERM);
    const std::string text = ReadTextFile(log);
    ASSERT_FALSE(window.empty()) << text;
    ASSERT_TRUE(spawned) << text;
    EXPECT_TRUE(text.find("tsthud: team 1 reinforcements 37") != std::string::npos) << text;
    EXPECT_GE(best, 60) << "pixels of the count in a " << width << " x " << height << " window";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Pixels of the capture bar's own-team blue (1, 86, 213) at the right edge of the view.
int CaptureBarPixels(const std::vector<uint8_t>& rgb, int width, int height) {
    int n = 0;
    for (int y = height * 25 / 100; y < height * 75 / 100; ++y)
        for (int x = width * 88 / 100; x < width; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (p[0] < 40 && p[1] > 60 && p[1] < 120 && p[2] > 180) ++n;
        }
    return n;
}

TEST(HudWindowedProcess, ThePlayerTakingANeutralPostSeesTheCaptureBarFill) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const RuntimeFolder folder("/tmp/sk-hud-capture-XXXXXX");
    ASSERT_TRUE(folder.made);
    const char* runtimeDir = folder.path;
    const std::string log = std::string(SK_BINARY_DIR) + "/hud_capture_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    // The script spawns the player in the post's capture region; the capture takes 6 s.
    const pid_t child = StartWindowedProcess(runtimeDir, log, "SK_LOG_LEVEL", "1", "tstcapture");
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    const bool spawned = !window.empty() && WaitForLogText(log, "character 0 spawned", child, 120);
    int width = 0, height = 0;
    const int best =
        spawned ? MostPixels(window, shot, 30, 300, CaptureBarPixels, "hud_capture_window.rgb", &width, &height) : 0;
    const bool captured = spawned && WaitForLogText(log, "tstcapture: FinishCapture", child, 60);
    const int status = StopProcess(child, window.empty() ? SIGKILL : SIGTERM);
    const std::string text = ReadTextFile(log);
    ASSERT_FALSE(window.empty()) << text;
    ASSERT_TRUE(spawned) << text;
    EXPECT_TRUE(captured) << text;
    EXPECT_GE(best, 300) << "pixels of the bar in a " << width << " x " << height << " window";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The paused view before the editor's list view shows.
std::vector<uint8_t> s_beforeList;

// Pixels of the view's top left, where the list view's panel and lines go, changed since s_beforeList.
int ListPixels(const std::vector<uint8_t>& rgb, int width, int height) {
    if (s_beforeList.size() != rgb.size()) return 0;
    int n = 0;
    for (int y = 0; y < height * 40 / 100; ++y)
        for (int x = 0; x < width * 30 / 100; ++x) {
            const size_t i = (size_t(y) * width + x) * 3;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(int(rgb[i + c]) - int(s_beforeList[i + c]));
            if (d > 60) ++n;
        }
    return n;
}

TEST(HudWindowedProcess, TheLoadingScreenShowsThenTheEditorListsTheElementsOverThePausedGame) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const RuntimeFolder folder("/tmp/sk-hud-editor-XXXXXX");
    ASSERT_TRUE(folder.made);
    const char* runtimeDir = folder.path;
    const std::string log = std::string(SK_BINARY_DIR) + "/hud_editor_run.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    setenv("SK_CONSOLE", "hud.Editor 1", 1);
    const pid_t child = StartWindowedProcess(runtimeDir, log, "SK_LOG_LEVEL", "1", "tst1");
    unsetenv("SK_CONSOLE");
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    // The load goes on after the window opens: screenshots as fast as they come until the spawn.
    int width = 0, height = 0, sky = 0;
    std::vector<uint8_t> rgb;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!window.empty() && std::chrono::steady_clock::now() < until &&
           ReadTextFile(log).find("character 0 spawned") == std::string::npos) {
        if (WindowScreenshot(window, shot, &width, &height, &rgb)) sky = std::max(sky, LoadSkyPixels(rgb, width, height));
        if (sky > width * height / 20) break;
    }
    const bool spawned = !window.empty() && WaitForLogText(log, "character 0 spawned", child, 120);
    int listed = 0;
    bool editing = false;
    // E and End, each held a moment, repeated until the editor answers.
    for (int i = 0; spawned && i < 10 && !editing; ++i) {
        RunShell("timeout 5 xdotool keydown --window " + window + " e; sleep 0.3; timeout 5 xdotool keyup --window " +
                 window + " e");
        editing = WaitForLogText(log, "HUD editor: mode 2", child, 5);
    }
    // The game stands still: what changes in the top left after End is the list view.
    if (editing && (RunShell("sleep 1") , WindowScreenshot(window, shot, &width, &height, &s_beforeList))) {
        RunShell("timeout 5 xdotool keydown --window " + window + " End; sleep 0.3; timeout 5 xdotool keyup --window " +
                 window + " End");
        listed = MostPixels(window, shot, 20, width * height / 50, ListPixels, "hud_editor_window.rgb", &width, &height);
    }
    const int status = StopProcess(child, window.empty() ? SIGKILL : SIGTERM);
    const std::string text = ReadTextFile(log);
    ASSERT_FALSE(window.empty()) << text;
    ASSERT_TRUE(spawned) << text;
    EXPECT_GT(sky, width * height / 20) << "the loading screen's sky in a " << width << " x " << height << " window";
    ASSERT_TRUE(editing) << text;
    EXPECT_GE(listed, width * height / 50) << "the list view's panel and lines";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
