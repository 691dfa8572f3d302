// The hover's engine heard: a headless run of "tsthover" on SDL's disk audio
// driver. Its script puts the local player in the sample hover's driver seat
// a second in, which turns the engine on; the hover's class names the
// parameter-controlled "tst_engine", a looping drone 7 m from the chase
// camera. The samples are silent before the player boards and hold the
// drone, at its resting pitch of 72 Hz (the curve's 0.8 of 90 Hz), after.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"
#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;
constexpr size_t kRate = 48000;

double Rms(const std::vector<int16_t>& stereo, size_t from, size_t to) {
    to = std::min(to, stereo.size() / 2);
    if (to <= from) return 0.0;
    double sum = 0.0;
    for (size_t f = from; f < to; ++f) sum += double(stereo[2 * f]) * stereo[2 * f];
    return std::sqrt(sum / double(to - from));
}

// The strongest period of the left channel over [from, to), in Hz, from its
// autocorrelation between 40 and 200 Hz.
double Fundamental(const std::vector<int16_t>& stereo, size_t from, size_t to) {
    double best = 0.0;
    size_t bestLag = 0;
    for (size_t lag = kRate / 200; lag <= kRate / 40; ++lag) {
        double sum = 0.0;
        for (size_t f = from; f + lag < to; ++f) sum += double(stereo[2 * f]) * stereo[2 * (f + lag)];
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    return bestLag != 0 ? double(kRate) / double(bestLag) : 0.0;
}

TEST(HoverEngineSoundProcess, TheDriversHoverDronesFromItsBoardingOnTheDiskDriver) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tsthover.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data in the build folder";
    TempFolder folder("sk-engine");
    const std::string raw = folder.Path() + "/audio.raw";
    size_t boarded = 0;
    {
        GameProcess game({"+norender", "+fixedrate", "30", "tsthover"}, folder.Path(),
                         {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw, "SK_LOG_LEVEL=1"}, SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("tsthover entered", 120s)) << game.Stderr();
        if (stat(raw.c_str(), &st) == 0) boarded = size_t(st.st_size) / 4;
        for (int i = 0; i < 600; ++i) {
            std::this_thread::sleep_for(100ms);
            if (stat(raw.c_str(), &st) == 0 && size_t(st.st_size) / 4 > boarded + 3 * kRate) break;
        }
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(60s), 0) << game.Stderr();
    }
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    ASSERT_GT(boarded, kRate / 2) << "the boarding came after some sound was written";
    ASSERT_GT(samples.size() / 2, boarded + 2 * kRate);
    // The written audio runs up to a buffer or two ahead of the game; the drone starts at the boarding.
    const double before = Rms(samples, 0, boarded - kRate * 4 / 10);
    const double after = Rms(samples, boarded + kRate / 2, boarded + 2 * kRate);
    const double hz = Fundamental(samples, boarded + kRate / 2, boarded + kRate);
    std::printf("boarded at %.2f s of audio: rms before %.0f, after %.0f at %.1f Hz\n", double(boarded) / kRate,
                before, after, hz);
    EXPECT_LT(before, 50.0);
    EXPECT_GT(after, 500.0);
    EXPECT_NEAR(hz, 72.0, 6.0);
}

}  // namespace
