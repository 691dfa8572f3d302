// The sample mission heard: a headless run on SDL's disk audio driver starts the software output with its
// reverb, and the samples it writes hold the start chime that the mission script plays, silence after it,
// the barrel's blast when the mission's timer kills at 2 s, and the level's music from its stream file in
// every second from 5 s to 12 s.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// Upward zero crossings per second of the left channel from 20 to 160 ms after the first sound (the
// chime's first note, 660 Hz, sounds alone for 180 ms); the peak over that time.
double OnsetPitch(const std::vector<int16_t>& stereo, int rate, int* peak) {
    const size_t frames = stereo.size() / 2;
    size_t onset = 0;
    while (onset < frames && std::abs(int(stereo[2 * onset])) < 300) ++onset;
    const size_t from = onset + size_t(rate) / 50, to = onset + size_t(rate) * 16 / 100;
    if (to >= frames) return 0.0;
    int crossings = 0;
    *peak = 0;
    for (size_t f = from + 1; f < to; ++f) {
        if (stereo[2 * (f - 1)] < 0 && stereo[2 * f] >= 0) ++crossings;
        *peak = std::max(*peak, std::abs(int(stereo[2 * f])));
    }
    return crossings * double(rate) / double(to - from);
}

struct Level {
    double rms = 0.0;
    int peak = 0;
};

// Both channels over frames [from, to).
Level LevelOf(const std::vector<int16_t>& stereo, size_t from, size_t to) {
    Level l;
    to = std::min(to, stereo.size() / 2);
    if (from >= to) return l;
    double sum = 0.0;
    for (size_t i = 2 * from; i < 2 * to; ++i) {
        sum += double(stereo[i]) * stereo[i];
        l.peak = std::max(l.peak, std::abs(int(stereo[i])));
    }
    l.rms = std::sqrt(sum / double(2 * (to - from)));
    return l;
}

TEST(SoundProcess, TheSampleMissionIsHeardOnTheDiskDriver) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/mission.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data in the build folder";
    char tmpl[] = "/tmp/sk-sound-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string raw = dir + "/audio.raw";
    size_t killFrame = 0;
    {
        GameProcess game({"+norender", "+fixedrate", "30", "tst1"}, dir,
                         {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw, "SK_LOG_LEVEL=1"}, SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("sound: output type 1, 48000 Hz, 100 ms, 32 sink voices, reverb on", 120s))
            << game.Stderr();
        ASSERT_TRUE(game.WaitFor("TimerElapse", 120s)) << game.Stderr();
        // What the driver has written by then: the kill's place in the samples.
        if (stat(raw.c_str(), &st) == 0) killFrame = size_t(st.st_size) / 4;
        // The blast and the tails, then the music until 13 s of sound are written.
        for (int i = 0; i < 600; ++i) {
            std::this_thread::sleep_for(100ms);
            if (stat(raw.c_str(), &st) == 0 && size_t(st.st_size) / 4 > 13 * 48000 &&
                size_t(st.st_size) / 4 > killFrame + 48000 * 3 / 2)
                break;
        }
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(60s), 0) << game.Stderr();
        EXPECT_NE(game.Stderr().find("audio streams    1    2"), std::string::npos) << game.Stderr();
        EXPECT_EQ(game.Stderr().find("not available"), std::string::npos) << game.Stderr();
    }
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    ASSERT_GT(samples.size(), size_t(2 * 48000));
    int peak = 0;
    const double hz = OnsetPitch(samples, 48000, &peak);
    EXPECT_GT(peak, 2000);
    EXPECT_NEAR(hz, 660.0, 30.0) << "the start chime's first note";
    // The chime and its reverb have died away before the kill; the blast follows it within a buffer or two.
    constexpr size_t kRate = 48000;
    ASSERT_GT(killFrame, kRate);
    const Level before = LevelOf(samples, killFrame - kRate * 6 / 10, killFrame - kRate * 3 / 10);
    const Level blast = LevelOf(samples, killFrame - kRate / 10, killFrame + kRate * 6 / 10);
    std::printf("kill at %.2f s of audio: before rms %.0f peak %d, after rms %.0f peak %d\n",
                double(killFrame) / kRate, before.rms, before.peak, blast.rms, blast.peak);
    EXPECT_LT(before.peak, 300);
    EXPECT_GT(blast.peak, 2000);
    EXPECT_GT(blast.rms, 500.0);
    // The music: no second from 5 s to 12 s is silent.
    ASSERT_GT(samples.size() / 2, 13 * kRate);
    for (size_t second = 5; second < 12; ++second) {
        const Level music = LevelOf(samples, second * kRate, (second + 1) * kRate);
        std::printf("music second %zu: rms %.0f peak %d\n", second, music.rms, music.peak);
        EXPECT_GT(music.rms, 100.0) << second;
    }
    std::string cmd = "rm -rf '" + dir + "'";
    (void)system(cmd.c_str());
}

}  // namespace
