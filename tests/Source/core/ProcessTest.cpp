// The game executable as a process: single instance, dedicated run beside it,
// window class and title, headless frames, SIGTERM, the crash path and the
// hardware-enumeration run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Win32.h"
#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/sk-process-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir_ + "'";
        (void)system(cmd.c_str());
    }
    // Polls FindWindowA until a window of the class appears.
    static HWND WaitForWindow(const char* className, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (HWND w = FindWindowA(className, nullptr)) return w;
            std::this_thread::sleep_for(20ms);
        }
        return nullptr;
    }
    std::string dir_;
};

const std::vector<std::string> kHeadless = {"+norender", "+nosound", "+fixedrate", "30"};
// How long a start or an exit may take: generous, as a loaded machine may
// hold a sanitized game process back for seconds; waits end at the event.
constexpr std::chrono::milliseconds kDeadline{60000};

TEST_F(ProcessTest, SecondInstanceExitsDedicatedRunStartsBeside) {
    GameProcess first(kHeadless, dir_);
    HWND window = WaitForWindow("Halvorix Skirmora II Dedicated", kDeadline);
    ASSERT_NE(window, nullptr) << first.Stderr();
    char title[64] = {};
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_STREQ(title, "Halvorix Skirmora II");

    GameProcess second(kHeadless, dir_);
    EXPECT_EQ(second.WaitExit(kDeadline), 0) << second.Stderr();
    EXPECT_NE(second.Stderr().find("is already running: another instance holds its lock"), std::string::npos)
        << second.Stderr();
    EXPECT_TRUE(first.Alive());

    GameProcess dedicated({"/autonet", "x", "dedicated", "+nosound", "+fixedrate", "30"}, dir_);
    std::this_thread::sleep_for(1000ms);
    EXPECT_TRUE(dedicated.Alive()) << dedicated.Stderr();
    EXPECT_TRUE(first.Alive());

    dedicated.Signal(SIGTERM);
    first.Signal(SIGTERM);
    EXPECT_EQ(dedicated.WaitExit(kDeadline), 0) << dedicated.Stderr();
    EXPECT_EQ(first.WaitExit(kDeadline), 0) << first.Stderr();
}

TEST_F(ProcessTest, HeadlessRunKeepsRunningAndEndsWithZeroOnSigterm) {
    GameProcess game(kHeadless, dir_);
    EXPECT_EQ(game.WaitExit(1000ms), -1) << game.Stderr();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kDeadline), 0) << game.Stderr();
}

// A headless run says once, on stderr, what it runs and how it ends; a windowed one says nothing of it.
TEST_F(ProcessTest, AHeadlessRunSaysWhatItRunsAndHowItEnds) {
    const struct {
        const char* mission;
        const char* line;
    } cases[] = {{"tst1", "skirmora2: headless, running the mission tst1; SIGINT or SIGTERM ends it\n"},
                 {nullptr, "skirmora2: headless, running the front end; SIGINT or SIGTERM ends it\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> args = kHeadless;
        if (c.mission) args.emplace_back(c.mission);
        GameProcess game(args, dir_);
        EXPECT_TRUE(game.WaitFor(c.line, kDeadline)) << game.Stderr();
        game.Signal(SIGTERM);
        // This folder holds no level data: the mission's run may end with its load error first.
        const int status = game.WaitExit(kDeadline);
        if (!c.mission) EXPECT_EQ(status, 0) << game.Stderr();
        const std::string err = game.Stderr();
        EXPECT_EQ(err.find(c.line, err.find(c.line) + 1), std::string::npos) << "once: " << err;
    }
    GameProcess windowed({"+win", "+nosound", "+fixedrate", "30"}, dir_, {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(windowed.WaitFor("no display", kDeadline)) << windowed.Stderr();
    windowed.Signal(SIGTERM);
    EXPECT_EQ(windowed.WaitExit(kDeadline), 0) << windowed.Stderr();
    EXPECT_EQ(windowed.Stderr().find("headless, running"), std::string::npos) << windowed.Stderr();
}

// A wrong option or argument gets one line each on stderr and the shell runs on; a password never shows.
TEST_F(ProcessTest, WrongOptionsGetALineEachAndTheRunGoesOn) {
    std::vector<std::string> args = kHeadless;
    for (const char* a : {"+bogus", "+bots", "x", "+adminpw", "hunter2"}) args.emplace_back(a);
    GameProcess game(args, dir_);
    EXPECT_EQ(game.WaitExit(1000ms), -1) << game.Stderr();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kDeadline), 0) << game.Stderr();
    const std::string err = game.Stderr();
    for (const char* line : {"skirmora2: unknown option '+bogus' ignored\n", "skirmora2: option +bots: 'x' is not a number\n"}) {
        const size_t at = err.find(line);
        EXPECT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "once: " << err;
    }
    EXPECT_EQ(err.find("hunter2"), std::string::npos) << err;
}

TEST_F(ProcessTest, HeadlessRunWithSoundPlaysOnTheDummyDriverOrRunsSilentWithout) {
    // Output type 1 on SDL's dummy driver; with no usable driver, the silent type 4.
    const struct {
        const char* driver;
        const char* startLine;
        bool soundOff;
    } cases[] = {{"dummy", "sound: output type 1, 48000 Hz, ", false},
                 {"no-such-driver", "sound: output type 4, ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        GameProcess game({"+norender", "+fixedrate", "30"}, dir_,
                         {std::string("SDL_AUDIODRIVER=") + c.driver, "SK_LOG_LEVEL=1"});
        EXPECT_TRUE(game.WaitFor(c.startLine, kDeadline)) << game.Stderr();
        EXPECT_EQ(game.WaitExit(500ms), -1) << game.Stderr();
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(kDeadline), 0) << game.Stderr();
        EXPECT_EQ(game.Stderr().find("sound is off") != std::string::npos, c.soundOff) << game.Stderr();
    }
}

TEST_F(ProcessTest, AWindowedRunWithoutADisplaySaysSoOnceAndEndsWithZeroOnSigterm) {
    GameProcess game({"+win", "+nosound", "+fixedrate", "30"}, dir_, {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(game.WaitFor("no display", kDeadline)) << game.Stderr();
    EXPECT_EQ(game.WaitExit(1000ms), -1) << game.Stderr();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kDeadline), 0) << game.Stderr();
    const std::string err = game.Stderr();
    size_t lines = 0;
    for (size_t at = err.find("no display"); at != std::string::npos; at = err.find("no display", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << err;
}

TEST_F(ProcessTest, WithoutASoundCardOneLineSaysSoundIsOffAndTheAudioLibrariesSayNothing) {
    // ALSA with a card that does not exist: its library complains line by line when it is let.
    GameProcess game({"+norender", "+fixedrate", "30"}, dir_, {"SDL_AUDIODRIVER=alsa", "ALSA_CARD=sk_no_such_card"});
    ASSERT_TRUE(game.WaitFor("sound is off", kDeadline)) << game.Stderr();
    EXPECT_EQ(game.WaitExit(500ms), -1) << "a run without sound goes on: " << game.Stderr();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kDeadline), 0) << game.Stderr();
    const std::string err = game.Stderr();
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    EXPECT_EQ(err.find("sound is off"), err.rfind("sound is off")) << "one line: " << err;
}

TEST_F(ProcessTest, CrashExitsNonZeroWithOneLine) {
    struct Case {
        const char* kind;
        const char* code;
    };
    for (const Case c : {Case{"segv", "c0000005"}, Case{"fpe", "c000008e"}}) {
        SCOPED_TRACE(c.kind);
        GameProcess game(kHeadless, dir_, {std::string("SK_TEST_CRASH=") + c.kind});
        EXPECT_EQ(game.WaitExit(kDeadline), 3);
        std::string err = game.Stderr();
        std::transform(err.begin(), err.end(), err.begin(), [](unsigned char ch) { return std::tolower(ch); });
        EXPECT_NE(err.find(c.code), std::string::npos) << err;
        EXPECT_NE(err.find("sk_test_crash"), std::string::npos) << err;
    }
}

// The hardware-enumeration run ("+install") tests the card's display modes,
// writes "vidmode.ini" beside the levels and ends by itself with 0; a second
// run keeps the cache and tests nothing; where the data folder cannot take
// the file, it goes to the per-user folder.
TEST_F(ProcessTest, TheInstallRunTestsTheModesWritesTheCacheAndEnds) {
    const auto modes = [](const std::string& err, int* tested, int* working, std::string* cache) {
        const size_t at = err.find("video modes: ");
        if (at == std::string::npos) return false;
        char where[512] = {};
        if (std::sscanf(err.c_str() + at, "video modes: %d tested, %d working, cache %511s", tested, working, where) != 3)
            return false;
        *cache = where;
        return true;
    };
    const auto readFile = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    const std::string work = dir_ + "/game";
    ASSERT_EQ(system(("mkdir -p '" + work + "/data/_lvl_pc'").c_str()), 0);
    const std::string file = work + "/data/_lvl_pc/vidmode.ini";
    int tested = -1, working = -1;
    std::string cache;
    {
        GameProcess game({"+install", "+nosound"}, dir_, {"SK_LOG_LEVEL=1"}, work);
        ASSERT_EQ(game.WaitExit(kDeadline), 0) << game.Stderr();
        ASSERT_TRUE(modes(game.Stderr(), &tested, &working, &cache)) << game.Stderr();
        EXPECT_GE(tested, 1);
        EXPECT_GE(working, 1);
        EXPECT_EQ(cache, "data/_lvl_pc/vidmode.ini");
    }
    const std::string written = readFile(file);
    ASSERT_EQ(written.rfind("[Vendor 0x", 0), 0u) << written;
    EXPECT_GE(std::count(written.begin(), written.end(), '\n'), working + 1) << written;
    {
        GameProcess again({"+install", "+nosound"}, dir_, {"SK_LOG_LEVEL=1"}, work);
        ASSERT_EQ(again.WaitExit(kDeadline), 0) << again.Stderr();
        int tested2 = -1, working2 = -1;
        ASSERT_TRUE(modes(again.Stderr(), &tested2, &working2, &cache)) << again.Stderr();
        EXPECT_EQ(tested2, 0);
        EXPECT_EQ(working2, working);
        EXPECT_EQ(cache, "kept");
    }
    EXPECT_EQ(readFile(file), written);

    // "data" a plain file: no folder of levels can be made there.
    const std::string blocked = dir_ + "/blocked";
    ASSERT_EQ(system(("mkdir -p '" + blocked + "' && echo x > '" + blocked + "/data'").c_str()), 0);
    GameProcess user({"+install", "+nosound"}, dir_, {"SK_LOG_LEVEL=1"}, blocked);
    ASSERT_EQ(user.WaitExit(kDeadline), 0) << user.Stderr();
    ASSERT_TRUE(modes(user.Stderr(), &tested, &working, &cache)) << user.Stderr();
    EXPECT_GE(tested, 1);
    EXPECT_EQ(cache, dir_ + "/skirmora2/vidmode.ini");
    EXPECT_EQ(readFile(cache).rfind("[Vendor 0x", 0), 0u);
}

}  // namespace
