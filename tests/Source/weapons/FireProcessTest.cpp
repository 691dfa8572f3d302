// The real executable on the test missions "tstfire" and "tstgrenade" in a
// window of an X server of its own (CTest runs this under xvfb-run). In
// "tstfire" the script spawns the local player and, 15 m ahead, a bot of team
// 2; after a click, the left mouse button held for three seconds fires the player's rifle
// until the bot dies, credited to the player with the rifle. In "tstgrenade"
// one click throws a grenade at bots 7 m and 30 m ahead. In "tstarc" the
// second trigger's beam laser and then the arc caster strike bots 5 m, 9 m
// and 30 m ahead. In "tstmelee" a click swings the fencer's saber through the
// bot 1.3 m ahead, not the one at 6 m, and the held right button beams the
// near bot with the projector of the fencer's second trigger. In "tstdeflect"
// the held right button beams a planted fencer that guards: its saber turns
// beams away as child beams. In "tstgrapple" the held left button fires the
// grappling hook at a bunker's wall 15 m ahead, which pulls the player toward
// it. In "tsttow" the held left button of a flying tow flyer sends tow
// cables out. In "tsttools" the held
// left button of the mender's repair tool, with nothing in reach, heals the
// player from 40 health. In "tstthrow" a click of the right button throws the
// saber through a bot and back to the hand. Skipped outside that X server.
#include <gtest/gtest.h>

#include "support/FocusProcessWindow.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/WindowScreenshot.h"
#include <signal.h>
#include <sys/stat.h>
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

namespace {

// A line "ObjectDamage" followed, after blanks, by the attacker `attacker`.
bool HasDamageBy(const std::string& text, const std::string& attacker) {
    for (size_t at = text.find("ObjectDamage"); at != std::string::npos; at = text.find("ObjectDamage", at + 1)) {
        size_t p = at + 12;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
        if (text.compare(p, attacker.size() + 1, attacker + "\n") == 0) return true;
    }
    return false;
}

// The script's line for a hit on `character` by `attacker` (the game's print parts its values by four blanks).
std::string CharacterDamage(int character, int attacker) {
    return "CharacterDamage    " + std::to_string(character) + "    " + std::to_string(attacker) + "\n";
}

bool HasCharacterDamage(const std::string& text, int character, int attacker) {
    return text.find(CharacterDamage(character, attacker)) != std::string::npos;
}

// The executable on `mission` in a window of this X server, its log in
// `log`; the run directory is made in `runtimeDir` (a mkdtemp template).
pid_t LaunchMission(const char* mission, const std::string& log, char* runtimeDir) {
    if (mkdtemp(runtimeDir) == nullptr) return -1;
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(SK_BINARY_DIR) != 0) _exit(120);
        if (std::freopen(log.c_str(), "w", stderr) == nullptr) _exit(121);
        if (std::freopen(log.c_str(), "a", stdout) == nullptr) _exit(121);
        setenv("SK_LOG_LEVEL", "0", 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
        setenv("XDG_DATA_HOME", runtimeDir, 1);   // saves in the run's own folder
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(SK_EXE_PATH, SK_EXE_PATH, "+win", "+nosound", "+fixedrate", "30", mission, static_cast<char*>(nullptr));
        _exit(122);
    }
    return child;
}

// `mission` started as LaunchMission starts it, its window focused once the script spawned the player
// ("<mission> spawned") and placed it, and its frames running: the renderer has reported a frame after the
// first (its reports come a second apart), so the controller has seen the buttons up before any press. The
// first frame can take seconds on a loaded machine. -1 when a step fails (the child killed, the log says why).
pid_t StartFocusedMission(const char* mission, const std::string& log, char* runtimeDir) {
    const pid_t child = LaunchMission(mission, log, runtimeDir);
    if (child <= 0) return -1;
    if (!WaitForLogText(log, std::string(mission) + " spawned", child, 90) ||
        !WaitForLogText(log, "character 0 at (", child, 60) || FocusProcessWindow(child, 60).empty() ||
        !WaitForLogCount(log, "|frame ", 2, child, 60)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

// Why a process test cannot run here (empty: it can).
std::string SkipReason(const char* level) {
    if (std::getenv("SK_XVFB_TEST") == nullptr || std::getenv("DISPLAY") == nullptr)
        return "runs under xvfb-run (CTest: fire_process_under_xvfb)";
    if (RunShell("command -v xdotool >/dev/null") != 0) return "no xdotool";
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/" + level).c_str(), &st) != 0) return "no sample data built";
    return std::string();
}

// The right button held 1.5 s (a frame sees the buttons up before the press, as in "tstfire"); whether
// the player then hits `character`.
bool HoldRightButtonUntilHit(const std::string& log, pid_t child, int character) {
    for (int attempt = 0; attempt < 3; ++attempt) {   // held again when no beam came, as a person would
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        RunShell("xdotool mousedown 3");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        RunShell("xdotool mouseup 3");
        if (WaitForLogText(log, CharacterDamage(character, 0), child, 8)) return true;
    }
    return false;
}

// Ends the run; its exit status.
int Finish(pid_t child, char* runtimeDir) {
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
    return status;
}

TEST(FireProcess, HeldLeftButtonShootsTheBotDeadWithTheRifle) {
    if (const std::string why = SkipReason("tstfire.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[64] = "/tmp/sk-fire-run-XXXXXX";
    const std::string log = std::string(SK_BINARY_DIR) + "/fire_process_run.log";
    const pid_t child = StartFocusedMission("tstfire", log, runtimeDir);
    ASSERT_GT(child, 0) << ReadTextFile(log);
    // The player's controller arms fire only after it has seen the button up in a frame (a soldier
    // spawned with fire held does not shoot), and the first frames after the window opens can stall:
    // a click first, so a frame between it and the held press sees the button up.
    // A person whose shots do not come presses again: up to three tries.
    bool died = false;
    for (int attempt = 0; attempt < 3 && !died; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        RunShell("xdotool click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        RunShell("xdotool mousedown 1");
        std::this_thread::sleep_for(std::chrono::seconds(3));
        RunShell("xdotool mouseup 1");
        died = WaitForLogText(log, "character 1 died: killer 0, weapon tst_rifle", child, 10);
    }
    const std::string text = ReadTextFile(log);
    const int status = Finish(child, runtimeDir);
    EXPECT_TRUE(HasDamageBy(text, "0")) << text;
    EXPECT_TRUE(died) << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(text.find("FATAL"), std::string::npos);
}

// "tstgrenade": one click throws the player's grenade; it lands, rests and
// goes off, killing the bot 7 m ahead and sparing the one at 30 m and the thrower.
TEST(FireProcess, OneClickThrowsAGrenadeThatKillsTheNearBotOnly) {
    if (const std::string why = SkipReason("tstgrenade.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[64] = "/tmp/sk-grenade-run-XXXXXX";
    const std::string log = std::string(SK_BINARY_DIR) + "/grenade_process_run.log";
    const pid_t child = StartFocusedMission("tstgrenade", log, runtimeDir);
    ASSERT_GT(child, 0) << ReadTextFile(log);
    // One click only (a first one would throw): the controller arms fire after a frame with the button
    // up, and the first frames after the window opens can stall, so the click waits a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    RunShell("xdotool mousedown 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RunShell("xdotool mouseup 1");
    const bool died = WaitForLogText(log, "character 1 died: killer 0, weapon tst_grenade", child, 20);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string text = ReadTextFile(log);
    const int status = Finish(child, runtimeDir);
    EXPECT_TRUE(died) << text;
    EXPECT_EQ(text.find("character 2 died"), std::string::npos) << text;
    EXPECT_EQ(text.find("character 0 died"), std::string::npos) << text;
    EXPECT_EQ(text.find("PlayerDamaged"), std::string::npos) << text;   // the blast spares its thrower
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(text.find("FATAL"), std::string::npos);
}

// "tstarc": the held right button beams the laser at the bot 5 m ahead only; then one click casts an arc
// that strikes it and hops on to the bot 4 m behind it, never reaching the one at 30 m (beyond the reach).
TEST(FireProcess, TheLaserBeamsTheNearBotAndAnArcHopsToTheNextButNotTheFarOne) {
    if (const std::string why = SkipReason("tstarc.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[64] = "/tmp/sk-arc-run-XXXXXX";
    const std::string log = std::string(SK_BINARY_DIR) + "/arc_process_run.log";
    const pid_t child = StartFocusedMission("tstarc", log, runtimeDir);
    ASSERT_GT(child, 0) << ReadTextFile(log);
    const bool beamed = HoldRightButtonUntilHit(log, child, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string beforeArc = ReadTextFile(log);
    RunShell("xdotool mousedown 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RunShell("xdotool mouseup 1");
    const bool hopped = WaitForLogText(log, CharacterDamage(2, 0), child, 20);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string text = ReadTextFile(log);
    const int status = Finish(child, runtimeDir);
    EXPECT_TRUE(beamed) << text;
    // While the near bot lives (the fixed-rate game can run faster than the clock), the beam reaches no further.
    EXPECT_FALSE(HasCharacterDamage(beforeArc.substr(0, beforeArc.find("character 1 died")), 2, 0))
        << "the beam strikes only what it meets first\n" << text;
    EXPECT_TRUE(hopped) << text;
    EXPECT_FALSE(HasCharacterDamage(text, 3, 0)) << text;
    EXPECT_FALSE(HasCharacterDamage(text, 0, 0)) << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(text.find("FATAL"), std::string::npos);
}

// "tstmelee": a tap of the left button swings the fencer's saber: the bot 1.3 m ahead is struck by the player,
// the one 6 m ahead is not.
TEST(FireProcess, ASaberSwingStrikesTheNearBotButNotTheFarOne) {
    if (const std::string why = SkipReason("tstmelee.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[64] = "/tmp/sk-melee-run-XXXXXX";
    const std::string log = std::string(SK_BINARY_DIR) + "/melee_process_run.log";
    const pid_t child = StartFocusedMission("tstmelee", log, runtimeDir);
    ASSERT_GT(child, 0) << ReadTextFile(log);
    // As in "tstfire": a frame sees the button up before the press; the swing starts on the short release.
    // The fixed-rate game can run faster than the clock, so the tap is a click (the input holds a press
    // released within a frame for that frame). A tap whose swing does not come is tapped again, up to three
    // times.
    bool struck = false;
    for (int attempt = 0; attempt < 3 && !struck; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        RunShell("xdotool click 1");
        struck = WaitForLogText(log, CharacterDamage(1, 0), child, 8);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string text = ReadTextFile(log);
    const int status = Finish(child, runtimeDir);
    EXPECT_TRUE(struck) << text;
    EXPECT_FALSE(HasCharacterDamage(text, 2, 0)) << "the far bot is out of reach\n" << text;
    EXPECT_NE(text.find("weapon tst_saber"), std::string::npos) << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(text.find("FATAL"), std::string::npos);
}

// "tstmelee": the melee controls fire a melee soldier's second trigger with the right button: held, it
// beams the near bot with the fencer's projector; the beam stops there and never reaches the bot behind.
TEST(FireProcess, TheRightButtonBeamsTheNearBotWithTheFencersProjector) {
    if (const std::string why = SkipReason("tstmelee.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[64] = "/tmp/sk-melee-beam-XXXXXX";
    const std::string log = std::string(SK_BINARY_DIR) + "/melee_beam_process_run.log";
    const pid_t child = StartFocusedMission("tstmelee", log, runtimeDir);
    ASSERT_GT(child, 0) << ReadTextFile(log);
    const bool beamed = HoldRightButtonUntilHit(log, child, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string text = ReadTextFile(log);
    const int status = Finish(child, runtimeDir);
    EXPECT_NE(text.find("weapon tst_beam_projector made for tst_oru_fencer"), std::string::npos) << text;
    EXPECT_TRUE(beamed) << text;
    // The fixed-rate game can run faster than the clock, so the held beam may kill the near bot and go on to
    // the one behind: while the near bot lives, the beam never reaches past it.
    const size_t nearDied = text.find("character 1 died");
    EXPECT_FALSE(HasCharacterDamage(text.substr(0, nearDied), 2, 0)) << "the beam stops at the near bot\n" << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(text.find("FATAL"), std::string::npos);
}

// Lines of `text` holding `what`.
int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// "tstdeflect": the held right button beams the planted fencer 4 m ahead, which guards once shot at:
// its saber turns beams away as child beams. The projector is not a precision weapon, so the held button
// beams cycle after cycle: more frames strike or are turned than one 0.3 s cycle has (10 at 30 a second).
TEST(FireProcess, AGuardingFencerTurnsTheHeldProjectorsBeamsIntoChildBeams) {
    if (const std::string why = SkipReason("tstdeflect.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[64] = "/tmp/sk-deflect-run-XXXXXX";
    const std::string log = std::string(SK_BINARY_DIR) + "/deflect_process_run.log";
    const pid_t child = StartFocusedMission("tstdeflect", log, runtimeDir);
    ASSERT_GT(child, 0) << ReadTextFile(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    RunShell("xdotool mousedown 3");
    // Held until a guard has turned a beam and more frames have struck or been turned than one cycle has
    // (the bot guards once it takes up the fight, maybe from the first beam on), or 40 s.
    const std::string deflectLine = "beam deflected: a child beam";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    std::string text;
    for (;;) {
        text = ReadTextFile(log);
        const int frames = CountOf(text, CharacterDamage(1, 0)) + CountOf(text, deflectLine);
        if ((CountOf(text, deflectLine) > 0 && frames > 12) || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    RunShell("xdotool mouseup 3");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    text = ReadTextFile(log);
    const int status = Finish(child, runtimeDir);
    EXPECT_GT(CountOf(text, deflectLine), 0) << text;
    EXPECT_GT(CountOf(text, CharacterDamage(1, 0)) + CountOf(text, deflectLine), 12) << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(text.find("FATAL"), std::string::npos);
}

// The largest value printed after "grappler z" in the script's lines (-1e9 without one).
float FarthestGrapplerZ(const std::string& text) {
    float most = -1e9f;
    for (size_t at = text.find("grappler z"); at != std::string::npos; at = text.find("grappler z", at + 1))
        most = std::max(most, std::strtof(text.c_str() + at + 10, nullptr));
    return most;
}

// "tstgrapple": the held left button fires the hook at the wall 15 m ahead; it holds and pulls the player
// at least 4 m toward the wall. A picture of the window while the cable is out goes to the build tree.
TEST(FireProcess, AHeldGrapplingHookPullsThePlayerTowardTheWall) {
    if (const std::string why = SkipReason("tstgrapple.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[64] = "/tmp/sk-grapple-run-XXXXXX";
    const std::string log = std::string(SK_BINARY_DIR) + "/grapple_process_run.log";
    const pid_t child = StartFocusedMission("tstgrapple", log, runtimeDir);
    ASSERT_GT(child, 0) << ReadTextFile(log);
    ASSERT_TRUE(WaitForLogText(log, "grappler z", child, 30)) << ReadTextFile(log);
    const float start = FarthestGrapplerZ(ReadTextFile(log));
    const std::string window = FocusProcessWindow(child, 10);
    bool pulled = false;
    for (int attempt = 0; attempt < 3 && !pulled; ++attempt) {   // pressed again when no pull came, as a person would
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        RunShell("xdotool mousedown 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        if (attempt == 0 && !window.empty())
            WindowScreenshot(window, std::string(SK_BINARY_DIR) + "/grapple_process_shot.rgb", &w, &h, &rgb);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        RunShell("xdotool mouseup 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        pulled = FarthestGrapplerZ(ReadTextFile(log)) >= start + 4.0f;
    }
    const std::string text = ReadTextFile(log);
    const int status = Finish(child, runtimeDir);
    EXPECT_TRUE(pulled) << "from " << start << "\n" << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(text.find("FATAL"), std::string::npos);
}

// The highest "mender health" the script printed (-1 when none).
float HighestMenderHealth(const std::string& text) {
    float most = -1.0f;
    for (size_t at = text.find("mender health"); at != std::string::npos; at = text.find("mender health", at + 1))
        most = std::max(most, std::strtof(text.c_str() + at + 13, nullptr));
    return most;
}

// "tsttools": the player spawns at 40 health; the held left button of its repair tool, locked on nothing,
// heals it to at least 90.
TEST(FireProcess, AHeldRepairToolWithNothingInReachHealsThePlayer) {
    if (const std::string why = SkipReason("tsttools.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[64] = "/tmp/sk-tools-run-XXXXXX";
    const std::string log = std::string(SK_BINARY_DIR) + "/tools_process_run.log";
    const pid_t child = StartFocusedMission("tsttools", log, runtimeDir);
    ASSERT_GT(child, 0) << ReadTextFile(log);
    ASSERT_TRUE(WaitForLogText(log, "mender health", child, 30)) << ReadTextFile(log);
    const float start = HighestMenderHealth(ReadTextFile(log));
    bool healed = false;
    for (int attempt = 0; attempt < 3 && !healed; ++attempt) {   // held again when no healing came, as a person would
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        RunShell("xdotool mousedown 1");
        std::this_thread::sleep_for(std::chrono::seconds(4));
        RunShell("xdotool mouseup 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        healed = HighestMenderHealth(ReadTextFile(log)) >= 90.0f;
    }
    const std::string text = ReadTextFile(log);
    const int status = Finish(child, runtimeDir);
    EXPECT_LE(start, 45.0f) << text;
    EXPECT_TRUE(healed) << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(text.find("FATAL"), std::string::npos);
}

// "tsttow": the flyer takes off toward the walker; the held left button sends tow cables out from its gun (a
// flyer's guns fire only in flight). A picture of the window with the button held goes to the build tree.
TEST(FireProcess, AFlyingTowFlyerSendsItsCablesOut) {
    if (const std::string why = SkipReason("tsttow.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[64] = "/tmp/sk-tow-run-XXXXXX";
    const std::string log = std::string(SK_BINARY_DIR) + "/tow_process_run.log";
    const pid_t child = StartFocusedMission("tsttow", log, runtimeDir);
    ASSERT_GT(child, 0) << ReadTextFile(log);
    ASSERT_TRUE(WaitForLogText(log, "tsttow entered", child, 60)) << ReadTextFile(log);
    const std::string window = FocusProcessWindow(child, 10);
    bool fired = false;
    for (int attempt = 0; attempt < 3 && !fired; ++attempt) {   // held again when no cable went out, as a person would
        std::this_thread::sleep_for(std::chrono::seconds(3));
        RunShell("xdotool click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        RunShell("xdotool mousedown 1");
        fired = WaitForLogText(log, "tow cable fired from", child, 5);
        if (fired && !window.empty()) {
            int w = 0, h = 0;
            std::vector<uint8_t> rgb;
            WindowScreenshot(window, std::string(SK_BINARY_DIR) + "/tow_process_shot.rgb", &w, &h, &rgb);
        }
        RunShell("xdotool mouseup 1");
    }
    const std::string text = ReadTextFile(log);
    const int status = Finish(child, runtimeDir);
    EXPECT_TRUE(fired) << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(text.find("FATAL"), std::string::npos);
}

// "tstthrow": a click of the right button throws the thrower's saber: the blade flies out through the bot 8 m
// ahead, turns and comes back to the hand, cutting the bot on the way out and again on the way back. A picture
// of the window while the blade flies goes to the build tree.
TEST(FireProcess, AThrownSaberCutsTheBotOutAndBackAndReturnsToTheHand) {
    if (const std::string why = SkipReason("tstthrow.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[64] = "/tmp/sk-throw-run-XXXXXX";
    const std::string log = std::string(SK_BINARY_DIR) + "/throw_process_run.log";
    const pid_t child = StartFocusedMission("tstthrow", log, runtimeDir);
    ASSERT_GT(child, 0) << ReadTextFile(log);
    const std::string window = FocusProcessWindow(child, 10);
    bool caught = false;
    for (int attempt = 0; attempt < 3 && !caught; ++attempt) {   // clicked again when no throw came
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        RunShell("xdotool click 3");
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
        if (attempt == 0 && !window.empty()) {
            int w = 0, h = 0;
            std::vector<uint8_t> rgb;
            WindowScreenshot(window, std::string(SK_BINARY_DIR) + "/throw_process_shot.rgb", &w, &h, &rgb);
        }
        caught = WaitForLogText(log, "thrown blade caught at", child, 10);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string text = ReadTextFile(log);
    const int status = Finish(child, runtimeDir);
    EXPECT_NE(text.find("weapon tst_saber_throw made for tst_oru_thrower"), std::string::npos) << text;
    EXPECT_NE(text.find("thrown blade turns at"), std::string::npos) << text;
    EXPECT_TRUE(caught) << text;
    EXPECT_GE(CountOf(text, CharacterDamage(1, 0)), 2) << "cut out and back\n" << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(text.find("FATAL"), std::string::npos);
}

}  // namespace
