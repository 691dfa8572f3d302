// A headless networked run of the executable opens no capture device: with
// SDL's disk driver a capture device reads its samples from a file, and the
// test watches that file for any open while a host launches its LAN session
// and runs the mission.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

class CaptureDeviceProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/sk-capture-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        microphone_ = dir_ + "/microphone.raw";
        std::ofstream(microphone_, std::ios::binary) << std::string(16000, '\0');
        watch_ = inotify_init1(IN_NONBLOCK);
        ASSERT_GE(watch_, 0);
        ASSERT_GE(inotify_add_watch(watch_, microphone_.c_str(), IN_OPEN | IN_ACCESS), 0);
    }
    void TearDown() override {
        if (watch_ >= 0) close(watch_);
        const std::string cmd = "rm -rf '" + dir_ + "'";
        (void)system(cmd.c_str());
    }
    // How many opens or reads of the microphone file were seen.
    int Touches() {
        int n = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(watch_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + got; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                ++n;
        return n;
    }

    std::string dir_, microphone_;
    int watch_ = -1;
};

TEST_F(CaptureDeviceProcessTest, AHeadlessHostOfALanSessionOpensNoCaptureDevice) {
    GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "/autonet", "host", "/lan", "/gamename", "tstcapture",
                      "/playercount", "1", "tst1"},
                     dir_,
                     {"SK_LOG_LEVEL=1", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILEIN=" + microphone_,
                      "SDL_DISKAUDIOFILE=" + dir_ + "/speaker.raw"},
                     SK_BINARY_DIR);
    ASSERT_TRUE(game.WaitFor("ScriptPostLoad", 60s)) << game.Stderr();
    std::this_thread::sleep_for(1s);   // voice chat would open the microphone by now
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(10s), 0);
    EXPECT_EQ(Touches(), 0) << "the capture device's file was opened";
}

}  // namespace
