// The real executable on the sample mission in a window of an X server of its
// own (CTest runs this under xvfb-run): a held W shows in controller 0's
// record line and walks the player's soldier, Caps Lock logs its line,
// SIGTERM ends the run with 0; with +norender no key reaches the record. Skipped outside that X server.
#include <gtest/gtest.h>

#include "support/FocusProcessWindow.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

class InputProcess : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("SK_XVFB_TEST") == nullptr || std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "runs under xvfb-run (CTest: input_process_under_xvfb)";
        if (RunShell("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "no xdotool";
        struct stat st;
        if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/mission.lvl").c_str(), &st) != 0)
            GTEST_SKIP() << "no sample data built";
        ASSERT_NE(mkdtemp(runtimeDir_), nullptr);
    }
    void TearDown() override {
        std::error_code ignored;
        if (runtimeDir_[0] != 0 && std::string(runtimeDir_).find("XXXXXX") == std::string::npos)
            std::filesystem::remove_all(runtimeDir_, ignored);
    }
    pid_t Start(const std::string& log, bool render) {
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(SK_BINARY_DIR) != 0) _exit(120);
            if (std::freopen(log.c_str(), "w", stderr) == nullptr) _exit(121);
            setenv("SK_LOG_LEVEL", "0", 1);
            setenv("XDG_RUNTIME_DIR", runtimeDir_, 1);
            setenv("XDG_DATA_HOME", runtimeDir_, 1);   // saves in the run's own folder
            setenv("SDL_VIDEODRIVER", render ? "x11" : "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // The spawn screen takes the shown class: the player's soldier is there to walk.
            if (render) setenv("SK_CONSOLE", "spawn.Auto 1", 1);
            if (render)
                execl(SK_EXE_PATH, SK_EXE_PATH, "+win", "+nosound", "+fixedrate", "30", "tst1", static_cast<char*>(nullptr));
            else
                execl(SK_EXE_PATH, SK_EXE_PATH, "+norender", "+nosound", "+fixedrate", "30", "tst1",
                      static_cast<char*>(nullptr));
            _exit(122);
        }
        return child;
    }
    static int Stop(pid_t child) {
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    char runtimeDir_[64] = "/tmp/sk-input-run-XXXXXX";
};

TEST_F(InputProcess, HeldKeyReachesTheRecordAndCapsLockLogs) {
    const std::string log = std::string(SK_BINARY_DIR) + "/input_process_run.log";
    const pid_t child = Start(log, true);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitForLogText(log, "ScriptPostLoad", child, 90)) << ReadTextFile(log);
    const std::string window = FocusProcessWindow(child, 60);
    if (window.empty()) kill(child, SIGKILL);
    ASSERT_FALSE(window.empty()) << ReadTextFile(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RunShell("xdotool keydown w");
    EXPECT_TRUE(WaitForLogText(log, "move 1.000", child, 20)) << ReadTextFile(log);
    // The player's soldier walks: its position line (logged at the spawn, then each metre) repeats.
    EXPECT_TRUE(WaitForLogCount(log, "character 0 at (", 3, child, 20)) << ReadTextFile(log);
    RunShell("xdotool keyup w");
    EXPECT_TRUE(WaitForLogText(log, "strafe 0.000 move 0.000", child, 20)) << ReadTextFile(log);
    RunShell("xdotool key Caps_Lock");
    EXPECT_TRUE(WaitForLogText(log, "Flipping capslock mode to", child, 20)) << ReadTextFile(log);
    RunShell("xdotool key Caps_Lock");
    EXPECT_EQ(Stop(child), 0);
    EXPECT_EQ(ReadTextFile(log).find("FATAL"), std::string::npos);
}

TEST_F(InputProcess, NoRenderRunIgnoresTheKeyboard) {
    const std::string log = std::string(SK_BINARY_DIR) + "/input_process_norender.log";
    const pid_t child = Start(log, false);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitForLogText(log, "ScriptPostLoad", child, 90)) << ReadTextFile(log);
    RunShell("xdotool keydown w");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    RunShell("xdotool keyup w");
    EXPECT_EQ(Stop(child), 0);
    EXPECT_EQ(ReadTextFile(log).find("move 1.000"), std::string::npos);
}

}  // namespace
