// The front end windowed under Xvfb (CTest: options_under_xvfb), driven with
// xdotool as a player would, its saves in a scratch data folder. First run:
// Down to "Options", Return, the controls screen, Return on its first row and
// key K bind it; on the next row Escape tapped cancels, held unbinds; Escape
// leaves and the profile is saved; the mouse, moved by
// relative steps onto "Options", marks it and a click opens it. Twelve quick
// Return taps each reach the screen. Second run: the controls screen shows
// the binding; test mission 1 started from the start screen, Escape pauses,
// the pause menu's Options leads to the game options, Right raises the
// difficulty and leaving saves the profile. Third run: the game options show
// the raised difficulty. Skipped elsewhere.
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

#include "support/FocusProcessWindow.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/WindowScreenshot.h"
#include "support/WindowedGameProcess.h"

namespace {

using namespace std::chrono_literals;

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The rest of the newest line that starts with `mark` ("" when none).
std::string LastLine(const std::string& log, const std::string& mark) {
    const size_t at = log.rfind(mark);
    if (at == std::string::npos) return "";
    return log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
}

std::string FirstLine(const std::string& log, const std::string& mark) {
    const size_t at = log.find(mark);
    if (at == std::string::npos) return "";
    return log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
}

class FrontEndRun {
public:
    FrontEndRun(const char* runtimeDir, const std::string& log) : log_(log) {
        child_ = StartWindowedFrontEnd(runtimeDir, log);
        if (child_ > 0) window_ = FocusProcessWindow(child_, 90);
    }
    ~FrontEndRun() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }
    bool Started() const { return child_ > 0 && !window_.empty(); }
    std::string Log() const { return ReadTextFile(log_); }
    bool Wait(const std::string& text, int count, int seconds) const {
        return WaitForLogCount(log_, text, count, child_, seconds);
    }
    // Held for a few frames (xdotool's own tap can fall between two reads of a
    // loaded machine's frames).
    void Hold(const std::string& key) const {
        (void)std::system(("timeout 5 xdotool keydown --window " + window_ + " " + key + "; sleep 0.2; timeout 5 xdotool keyup --window " +
                           window_ + " " + key)
                              .c_str());
    }
    // Presses `key` until the log holds `text` once more than before, up to `tries` times.
    bool Press(const std::string& key, const std::string& text, int tries = 5) const {
        const int before = Count(Log(), text);
        for (int i = 0; i < tries; ++i) {
            Hold(key);
            if (Wait(text, before + 1, 10)) return true;
        }
        return false;
    }
    // Down until the start screen marks `line`.
    bool MarkStartLine(const std::string& line) const {
        for (int i = 0; i < 12; ++i) {
            if (LastLine(Log(), "ifs_start: marked ") == line) return true;
            const int marks = Count(Log(), "ifs_start: marked ");
            Tap("Down");
            Wait("ifs_start: marked ", marks + 1, 10);
        }
        return LastLine(Log(), "ifs_start: marked ") == line;
    }
    // Quick taps of Down (a held key repeats on a slow frame) until `screen` marks the row starting with `row`.
    bool Marked(const std::string& screen, const std::string& row) const {
        const std::string mark = screen + ": marked ";
        Wait(mark, 1, 10);
        for (int i = 0; i < 20; ++i) {
            // Held still for a second: the mouse's motion also moves the mark, as a stick does.
            if (LastLine(Log(), mark).rfind(row, 0) == 0) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                if (LastLine(Log(), mark).rfind(row, 0) == 0) return true;
            }
            const int marks = Count(Log(), mark);
            Tap("Down");
            Wait(mark, marks + 1, 10);
        }
        return LastLine(Log(), mark).rfind(row, 0) == 0;
    }
    void Tap(const std::string& key) const {
        (void)std::system(("timeout 5 xdotool key --window " + window_ + " " + key).c_str());
    }
    int Exit() {
        kill(child_, SIGTERM);
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    const std::string& Window() const { return window_; }

private:
    pid_t child_ = -1;
    std::string log_;
    std::string window_;
};

// A look at the window, kept in the build folder as `name`.
void SaveShot(const std::string& window, const char* dir, const char* name) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const std::string raw = std::string(dir) + "/shot.rgb";
    if (!WindowScreenshot(window, raw, &width, &height, &rgb)) return;
    (void)std::system(("convert -size " + std::to_string(width) + "x" + std::to_string(height) + " -depth 8 rgb:" + raw + " " +
                       SK_BINARY_DIR + "/" + name + " 2>/dev/null")
                          .c_str());
}

void Move(int dx, int dy, std::chrono::milliseconds wait) {
    (void)std::system(("timeout 5 xdotool mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy)).c_str());
    std::this_thread::sleep_for(wait);
}

TEST(OptionScreensProcess, OptionsAreChangedByKeyboardMouseAndPauseMenuAndKeptInTheProfile) {
    if (const std::string why = ScreenshotTestSkipReason("shell.lvl"); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[] = "/tmp/sk-options-XXXXXX";
    char dataDir[] = "/tmp/sk-options-data-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    ASSERT_NE(mkdtemp(dataDir), nullptr);
    setenv("XDG_DATA_HOME", dataDir, 1);
    setenv("SK_CONSOLE", "spawn.Auto 1", 1);
    const std::string log = std::string(SK_BINARY_DIR) + "/options_run.log";
    std::string bound;
    {
        FrontEndRun ui(runtimeDir, log);
        ASSERT_TRUE(ui.Started()) << ui.Log();
        ASSERT_TRUE(ui.Wait("ifs_start: Enter", 1, 90)) << ui.Log();
        ASSERT_TRUE(ui.Wait("campaign saved", 1, 60)) << ui.Log();
        ASSERT_TRUE(ui.MarkStartLine("ifs_opt")) << ui.Log();
        SaveShot(ui.Window(), runtimeDir, "options_start.png");
        ASSERT_TRUE(ui.Press("Return", "ifs_opt: Enter")) << ui.Log();
        ASSERT_TRUE(ui.Marked("ifs_opt", "Controls")) << ui.Log();
        ASSERT_TRUE(ui.Press("Return", "ifs_opt_controls: Enter")) << ui.Log();
        ASSERT_TRUE(ui.Press("Return", "ifs_opt_controls: capture row 1")) << ui.Log();
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(ui.Press("k", "ifs_opt_controls: bound ")) << ui.Log();
        bound = LastLine(ui.Log(), "ifs_opt_controls: bound ");
        EXPECT_NE(bound.find("K"), std::string::npos) << bound;

        // The drawn controls screen, kept beside the log for a look.
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
        const std::string raw = std::string(runtimeDir) + "/controls.rgb";
        if (WindowScreenshot(ui.Window(), raw, &width, &height, &rgb)) {
            (void)std::system(("convert -size " + std::to_string(width) + "x" + std::to_string(height) + " -depth 8 rgb:" + raw +
                               " " + SK_BINARY_DIR + "/options_controls.png 2>/dev/null")
                                  .c_str());
            // The marked row's orange (the text's edges blend into the background).
            int marked = 0;
            for (size_t i = 0; i + 2 < rgb.size(); i += 3)
                marked += rgb[i] >= 180 && rgb[i + 1] >= 110 && rgb[i + 1] <= 170 && rgb[i + 2] <= 70;
            EXPECT_GE(marked, 30) << "the marked row's colour";
        } else {
            ADD_FAILURE() << "no screenshot of window " << ui.Window();
        }

        // The next row: Escape tapped in its capture keeps its keys, held for 1.5 s unbinds them.
        const int marks = Count(ui.Log(), "ifs_opt_controls: marked ");
        ui.Tap("Down");
        ASSERT_TRUE(ui.Wait("ifs_opt_controls: marked ", marks + 1, 10)) << ui.Log();
        const std::string second = LastLine(ui.Log(), "ifs_opt_controls: marked ");
        ASSERT_TRUE(ui.Press("Return", "ifs_opt_controls: capture row 2")) << ui.Log();
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(ui.Press("Escape", "ifs_opt_controls: bound ")) << ui.Log();
        EXPECT_EQ(LastLine(ui.Log(), "ifs_opt_controls: bound "), second) << "a tap cancels";
        ASSERT_TRUE(ui.Press("Return", "ifs_opt_controls: capture row 2")) << ui.Log();
        std::this_thread::sleep_for(1s);
        const int bounds = Count(ui.Log(), "ifs_opt_controls: bound ");
        (void)std::system(("timeout 5 xdotool keydown --window " + ui.Window() + " Escape; sleep 1.5; timeout 5 xdotool keyup --window " +
                           ui.Window() + " Escape")
                              .c_str());
        ASSERT_TRUE(ui.Wait("ifs_opt_controls: bound ", bounds + 1, 20)) << ui.Log();
        const std::string unbound = LastLine(ui.Log(), "ifs_opt_controls: bound ");
        EXPECT_NE(unbound, second) << "held, Escape unbinds";
        EXPECT_EQ(unbound.find(','), std::string::npos) << unbound;

        ASSERT_TRUE(ui.Press("Escape", "ifs_opt: Enter")) << ui.Log();
        ASSERT_TRUE(ui.Press("Escape", "ifs_start: Enter")) << ui.Log();
        EXPECT_TRUE(ui.Wait("options: profile saved true", 1, 60)) << ui.Log();

        // Twelve quick taps of Return on the options menu's first row, each taken back by Escape.
        ASSERT_TRUE(ui.Press("Return", "ifs_opt: Enter")) << ui.Log();
        ASSERT_TRUE(ui.Marked("ifs_opt", "Game options")) << ui.Log();
        for (int tap = 0; tap < 12; ++tap) {
            const int before = Count(ui.Log(), "ifs_opt_general: Enter");
            (void)std::system(("timeout 5 xdotool key --window " + ui.Window() + " Return").c_str());
            EXPECT_TRUE(ui.Wait("ifs_opt_general: Enter", before + 1, 10)) << "tap " << tap;
            ASSERT_TRUE(ui.Press("Escape", "ifs_opt: Enter")) << ui.Log();
        }
        ASSERT_TRUE(ui.Press("Escape", "ifs_start: Enter")) << ui.Log();

        // The mouse, slower than the motion that steps the marks as a stick does: into the
        // lower left corner, to the middle, then up until "Options" is marked; when the
        // column misses the line, rows swept from side to side.
        for (int i = 0; i < 60; ++i) Move(-20, 20, 50ms);
        const int w = width > 0 ? width : 800, h = height > 0 ? height : 600;
        for (int i = 0; i < w / 2 / 10; ++i) Move(10, 0, 30ms);
        auto onOptions = [&ui] { return LastLine(ui.Log(), "ifs_start: marked ") == "ifs_opt"; };
        bool marked = false;
        for (int i = 0; i < h * 36 / 100 / 4 && !marked; ++i) {
            Move(0, -4, 60ms);
            marked = onOptions();
        }
        for (int row = 0; row < 16 && !marked; ++row) {
            Move(0, row % 2 == 0 ? 6 : -6, 60ms);
            for (int i = 0; i < 16 && !marked; ++i) {
                Move((row / 2) % 2 == 0 ? 10 : -10, 0, 60ms);
                marked = onOptions();
            }
        }
        ASSERT_TRUE(marked) << ui.Log();
        std::this_thread::sleep_for(300ms);
        bool opened = false;
        const int opens = Count(ui.Log(), "ifs_start: opening ifs_opt");
        for (int i = 0; i < 5 && !opened; ++i) {
            (void)std::system(("timeout 5 xdotool mousedown --window " + ui.Window() + " 1; sleep 0.2; timeout 5 xdotool mouseup --window " +
                               ui.Window() + " 1")
                                  .c_str());
            opened = ui.Wait("ifs_start: opening ifs_opt", opens + 1, 8);
        }
        EXPECT_TRUE(opened) << ui.Log();
        EXPECT_EQ(ui.Exit(), 0) << ui.Log();
    }
    ASSERT_FALSE(bound.empty());

    const std::string log2 = std::string(SK_BINARY_DIR) + "/options_run2.log";
    {
        FrontEndRun ui(runtimeDir, log2);
        ASSERT_TRUE(ui.Started()) << ui.Log();
        ASSERT_TRUE(ui.Wait("ifs_start: Enter", 1, 90)) << ui.Log();
        ASSERT_TRUE(ui.Wait("campaign saved", 1, 60)) << ui.Log();
        ASSERT_TRUE(ui.MarkStartLine("ifs_opt")) << ui.Log();
        ASSERT_TRUE(ui.Press("Return", "ifs_opt: Enter")) << ui.Log();
        ASSERT_TRUE(ui.Marked("ifs_opt", "Controls")) << ui.Log();
        ASSERT_TRUE(ui.Press("Return", "ifs_opt_controls: Enter")) << ui.Log();
        EXPECT_EQ(FirstLine(ui.Log(), "ifs_opt_controls: marked "), bound) << "the binding kept in the profile";
        ASSERT_TRUE(ui.Press("Escape", "ifs_opt: Enter", 5)) << ui.Log();
        ASSERT_TRUE(ui.Press("Escape", "ifs_start: Enter")) << ui.Log();

        // Test mission 1, paused: Options, the game options, the difficulty raised.
        ASSERT_TRUE(ui.MarkStartLine("tst1")) << ui.Log();
        ASSERT_TRUE(ui.Press("Return", "ifs_start: starting tst1")) << ui.Log();
        ASSERT_TRUE(ui.Wait("ScriptPostLoad", 1, 240)) << ui.Log();
        ASSERT_TRUE(ui.Wait("character 0 spawned", 1, 120)) << ui.Log();
        std::this_thread::sleep_for(2s);
        ASSERT_TRUE(ui.Press("Escape", "ifs_pausemenu: Enter")) << ui.Log();
        // A slow frame may let a held key step twice: Up again from Quit.
        for (int i = 0; i < 8 && LastLine(ui.Log(), "ifs_pausemenu: marked ") != "options"; ++i) {
            const int marks = Count(ui.Log(), "ifs_pausemenu: marked ");
            ui.Tap(LastLine(ui.Log(), "ifs_pausemenu: marked ") == "quit" ? "Up" : "Down");
            ui.Wait("ifs_pausemenu: marked ", marks + 1, 10);
            std::this_thread::sleep_for(500ms);
        }
        ASSERT_EQ(LastLine(ui.Log(), "ifs_pausemenu: marked "), "options") << ui.Log();
        SaveShot(ui.Window(), runtimeDir, "options_pause.png");
        ASSERT_TRUE(ui.Press("Return", "ifs_opt: Enter")) << ui.Log();
        ASSERT_TRUE(ui.Press("Return", "ifs_opt_general: Enter")) << ui.Log();
        ASSERT_TRUE(ui.Marked("ifs_opt_general", "Difficulty")) << ui.Log();
        const std::string before = LastLine(ui.Log(), "ifs_opt_general: marked ");
        ASSERT_TRUE(ui.Press("Right", "ifs_opt_general: Difficulty: hard")) << ui.Log() << before;
        ASSERT_TRUE(ui.Press("Escape", "ifs_opt: Enter")) << ui.Log();
        EXPECT_TRUE(ui.Press("Escape", "ifs_pausemenu: Enter")) << ui.Log();
        EXPECT_TRUE(ui.Wait("options: profile saved true", 1, 60)) << ui.Log();
        EXPECT_EQ(ui.Exit(), 0) << ui.Log();
    }

    const std::string log3 = std::string(SK_BINARY_DIR) + "/options_run3.log";
    {
        FrontEndRun ui(runtimeDir, log3);
        ASSERT_TRUE(ui.Started()) << ui.Log();
        ASSERT_TRUE(ui.Wait("ifs_start: Enter", 1, 90)) << ui.Log();
        ASSERT_TRUE(ui.Wait("campaign saved", 1, 60)) << ui.Log();
        ASSERT_TRUE(ui.MarkStartLine("ifs_opt")) << ui.Log();
        ASSERT_TRUE(ui.Press("Return", "ifs_opt: Enter")) << ui.Log();
        ASSERT_TRUE(ui.Press("Return", "ifs_opt_general: Enter")) << ui.Log();
        EXPECT_EQ(FirstLine(ui.Log(), "ifs_opt_general: marked "), "Difficulty: hard") << ui.Log();
        EXPECT_EQ(ui.Exit(), 0) << ui.Log();
    }
    unsetenv("XDG_DATA_HOME");
    unsetenv("SK_CONSOLE");
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
    std::filesystem::remove_all(dataDir, ignored);
}

}  // namespace
