// Game processes on loopback (CTest: mp_front_end_under_xvfb): a dedicated
// host of the sample mission, an autonet client in its lobby (a dedicated
// server takes no player slot) and a windowed front end driven with xdotool as
// a player would: Escape opens the multiplayer screens, LAN, Join; the session
// is listed, the sort key reorders, Return joins, the lobby lists both players; Escape leaves the lobby, the session list and the screens back
// to the start screen; the mouse, moved by relative steps onto "Back", leaves
// a screen with a click. Both end with 0 at SIGTERM. Skipped elsewhere.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FocusProcessWindow.h"
#include "support/OwnDiscoveryPort.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/WindowScreenshot.h"
#include "support/WindowedGameProcess.h"
#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class FrontEnd {
public:
    FrontEnd(pid_t child, std::string log, std::string window) : child_(child), log_(std::move(log)), window_(std::move(window)) {}
    std::string Log() const { return ReadTextFile(log_); }
    // Holds the key for a few frames (the input is read once a frame) until the log holds `text`
    // `count` times; up to `tries` presses.
    bool Press(const std::string& key, const std::string& text, int count = 1, int tries = 5) {
        for (int i = 0; i < tries; ++i) {
            if (Count(Log(), text) >= count) return true;
            Key(key);
            if (WaitForLogCount(log_, text, count, child_, 8)) return true;
        }
        return Count(Log(), text) >= count;
    }
    // Held for a few frames (the controls are read once a frame); a letter, which arrives as a
    // typed character, is tapped.
    void Key(const std::string& key) const {
        if (key.size() == 1) {
            (void)std::system(("timeout 5 xdotool key --window " + window_ + " " + key).c_str());
            return;
        }
        (void)std::system(("timeout 5 xdotool keydown --window " + window_ + " " + key + "; sleep 0.25; timeout 5 xdotool keyup --window " +
                           window_ + " " + key)
                              .c_str());
    }
    bool Wait(const std::string& text, int count, int seconds) const { return WaitForLogCount(log_, text, count, child_, seconds); }
    // The names of the newest session list line.
    std::vector<std::string> Rows() const {
        const std::string log = Log();
        const std::string mark = "ifs_mp_sessionlist: rows ";
        const size_t at = log.rfind(mark);
        std::vector<std::string> rows;
        if (at == std::string::npos) return rows;
        const std::string line = log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
        size_t begin = 0;
        while (begin <= line.size()) {
            const size_t bar = line.find('|', begin);
            rows.push_back(line.substr(begin, bar == std::string::npos ? std::string::npos : bar - begin));
            if (bar == std::string::npos) break;
            begin = bar + 1;
        }
        return rows;
    }
    // The name of the newest marked session.
    std::string LastMarked() const {
        const std::string log = Log();
        const std::string mark = "ifs_mp_sessionlist: marked ";
        const size_t at = log.rfind(mark);
        if (at == std::string::npos) return "";
        return log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
    }
    const std::string& Window() const { return window_; }

private:
    pid_t child_;
    std::string log_;
    std::string window_;
};

TEST(MultiplayerFrontEndProcess, ASessionIsBrowsedJoinedAndLeftByKeyboardAndMouse) {
    if (const std::string why = ScreenshotTestSkipReason("shell.lvl"); !why.empty()) GTEST_SKIP() << why;
    // One runtime folder each: a process holds the game's one-instance lock in its own.
    char runtimeDir[] = "/tmp/sk-mp-front-end-XXXXXX";
    char hostDir[] = "/tmp/sk-mp-host-XXXXXX";
    char otherDir[] = "/tmp/sk-mp-other-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    ASSERT_NE(mkdtemp(hostDir), nullptr);
    ASSERT_NE(mkdtemp(otherDir), nullptr);
    // A name of this run's own: other test trees on the machine may host a LAN game at the same time.
    const std::string name = "tstmp" + std::to_string(getpid() % 100000);
    // And a discovery port of its own: only this run's sessions are listed.
    const OwnDiscoveryPort lan;
    GameProcess host({"+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", name, "/playercount", "8",
                      "tst1"},
                     hostDir, {"SK_LOG_LEVEL=1"}, SK_BINARY_DIR);
    ASSERT_TRUE(host.WaitFor(("lobby: hosting \"" + name + "\"").c_str(), 120s)) << host.Stderr();
    GameProcess other({"+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", name, "/name", "tst_scout"},
                      otherDir, {"SK_LOG_LEVEL=1"}, SK_BINARY_DIR);
    ASSERT_TRUE(host.WaitFor("joined: tst_scout", 120s)) << host.Stderr() << other.Stderr();

    const std::string log = std::string(SK_BINARY_DIR) + "/mp_front_end_run.log";
    const pid_t child = StartWindowedFrontEnd(runtimeDir, log);
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 60);
    if (window.empty()) kill(child, SIGKILL);
    ASSERT_FALSE(window.empty()) << ReadTextFile(log);
    FrontEnd ui(child, log, window);
    ASSERT_TRUE(ui.Wait("ifs_start: Enter", 1, 60)) << ui.Log();
    // The start-up's saves show their pop-up, which a key would answer: wait them out.
    ASSERT_TRUE(ui.Wait("campaign saved", 1, 60)) << ui.Log();

    ASSERT_TRUE(ui.Press("Escape", "ifs_mp: Enter")) << ui.Log();
    ASSERT_TRUE(ui.Press("Return", "ifs_mp_main: Enter")) << ui.Log();
    ASSERT_TRUE(ui.Press("Return", "ifs_mp_sessionlist: Enter")) << ui.Log();
    bool listed = false;
    for (int i = 0; i < 120 && !listed; ++i) {
        for (const std::string& row : ui.Rows()) listed = listed || row == name;
        if (!listed) std::this_thread::sleep_for(500ms);
    }
    ASSERT_TRUE(listed) << ui.Log();

    // The browser drawn: kept beside the log for a look.
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::this_thread::sleep_for(1s);
    const std::string raw = std::string(runtimeDir) + "/browser.rgb";
    if (WindowScreenshot(window, raw, &width, &height, &rgb)) {
        (void)std::system(("convert -size " + std::to_string(width) + "x" + std::to_string(height) + " -depth 8 rgb:" + raw +
                           " " + SK_BINARY_DIR + "/mp_session_browser.png 2>/dev/null")
                              .c_str());
        int title = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            title += std::abs(rgb[i] - 223) <= 8 && std::abs(rgb[i + 1] - 223) <= 8 && std::abs(rgb[i + 2] - 32) <= 8;
        EXPECT_GE(title, 30) << "the title's colour";
    } else {
        ADD_FAILURE() << "no screenshot of window " << window;
    }

    // The sort key: mode 4 (none) becomes 5 (map), the list is built again.
    ASSERT_TRUE(ui.Press("s", "ifs_mp_sessionlist: sort mode 5")) << ui.Log();
    // The own session marked (Down moves the mark), then joined.
    for (int i = 0; i < 10 && ui.LastMarked() != name; ++i) {
        const int marks = Count(ui.Log(), "ifs_mp_sessionlist: marked ");
        ui.Key("Down");
        ui.Wait("ifs_mp_sessionlist: marked ", marks + 1, 8);
    }
    ASSERT_EQ(ui.LastMarked(), name) << ui.Log();
    ASSERT_TRUE(ui.Press("Return", "ifs_mp_lobby: Enter", 1, 3)) << ui.Log();
    ASSERT_TRUE(ui.Wait("ifs_mp_lobby: 2 players", 1, 60)) << ui.Log() << host.Stderr();

    // Escape leaves the lobby, the list and the screens back to the start screen.
    ASSERT_TRUE(ui.Press("Escape", "ifs_mp_sessionlist: Enter", 2)) << ui.Log();
    ASSERT_TRUE(ui.Press("Escape", "ifs_mp_main: Enter", 2)) << ui.Log();
    ASSERT_TRUE(ui.Press("Escape", "ifs_mp: Enter", 2)) << ui.Log();
    ASSERT_TRUE(ui.Press("Escape", "ifs_start: Enter", 2)) << ui.Log();

    // The mouse onto "Back" by relative moves (the game reads motion), then a click.
    ASSERT_TRUE(ui.Press("Escape", "ifs_mp: Enter", 3)) << ui.Log();
    // The cursor is held to the window: first into the lower left corner, then to the band of
    // the label near the bottom middle, swept slowly row by row (the game sees a move a frame
    // later) until the label is marked.
    auto move = [](int dx, int dy, std::chrono::milliseconds wait) {
        (void)std::system(("timeout 5 xdotool mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy)).c_str());
        std::this_thread::sleep_for(wait);
    };
    auto onBack = [&ui] {
        const std::string log = ui.Log();
        const size_t on = log.rfind("ifs_mp: back marked"), off = log.rfind("ifs_mp: back unmarked");
        return on != std::string::npos && (off == std::string::npos || on > off);
    };
    const int w = width > 0 ? width : 1024, h = height > 0 ? height : 768;
    for (int i = 0; i < 80; ++i) move(-20, 20, 20ms);
    for (int i = 0; i < 10; ++i) move(w * 3 / 100, -h * 3 / 1000, 40ms);
    bool marked = false;
    const int steps = w * 4 / 10 / 10;
    for (int row = 0; row < 12 && !marked; ++row) {
        if (row > 0) move(0, -6, 150ms);
        for (int i = 0; i < steps && !marked; ++i) {
            move(row % 2 == 0 ? 10 : -10, 0, 150ms);
            marked = onBack();
        }
    }
    std::this_thread::sleep_for(500ms);
    marked = marked && onBack();
    ASSERT_TRUE(marked) << ui.Log();
    bool clicked = false;
    for (int i = 0; i < 5 && !clicked; ++i) {
        (void)std::system(("timeout 5 xdotool mousedown --window " + window + " 1; sleep 0.25; timeout 5 xdotool mouseup --window " +
                           window + " 1")
                              .c_str());
        clicked = ui.Wait("ifs_start: Enter", 3, 8);
    }
    EXPECT_TRUE(clicked) << ui.Log();
    EXPECT_GE(Count(ui.Log(), "ifs_mp: back clicked"), 1) << ui.Log();

    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ui.Log();
    other.Signal(SIGTERM);
    EXPECT_EQ(other.WaitExit(30s), 0) << other.Stderr();
    host.Signal(SIGTERM);
    EXPECT_EQ(host.WaitExit(30s), 0) << host.Stderr();
    std::error_code ignored;
    for (const char* dir : {runtimeDir, hostDir, otherDir}) std::filesystem::remove_all(dir, ignored);
}

}  // namespace
