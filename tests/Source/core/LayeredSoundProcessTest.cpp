// A layered sound heard: a headless run of "tst1" whose script is rebuilt with its start
// chime replaced by the layered "tst_two_tones" (a 440 Hz layer at once, a
// 660 Hz layer 1.5 s later; ScriptCB_SndPlaySound plays it) and its kill and
// music timers moved to 6 s, on SDL's disk audio driver: the samples hold
// 440 Hz, then silence, then 660 Hz from 1.5 s after the first tone began.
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

#include "support/LevelSourceEdits.h"
#include "support/TempFolder.h"
#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;
constexpr size_t kRate = 48000;

struct Span {
    double hz = 0.0;
    double rms = 0.0;
};

// The left channel over [from, to) seconds after `onset`: upward zero
// crossings per second and the rms.
Span Measure(const std::vector<int16_t>& stereo, size_t onset, double from, double to) {
    Span s;
    const size_t a = onset + size_t(from * kRate), b = std::min(onset + size_t(to * kRate), stereo.size() / 2);
    if (b <= a + 1) return s;
    int crossings = 0;
    double sum = 0.0;
    for (size_t f = a + 1; f < b; ++f) {
        if (stereo[2 * (f - 1)] < 0 && stereo[2 * f] >= 0) ++crossings;
        sum += double(stereo[2 * f]) * stereo[2 * f];
    }
    s.hz = crossings * double(kRate) / double(b - a);
    s.rms = std::sqrt(sum / double(b - a - 1));
    return s;
}

TEST(LayeredSoundProcess, TheTwoTonesAreHeardInTheirOrderOnTheDiskDriver) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/mission.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data in the build folder";
    TempFolder folder("sk-layered");
    CopyLevelsWithSourceEdits(folder.Path(), {{"scripts/tst1.lua", "ScriptCB_SndPlaySound(\"tst_start\")",
                                               "ScriptCB_SndPlaySound(\"tst_two_tones\")"},
                                              {"scripts/tst1.lua", "SetTimerValue(killTimer, 2.0)\n    local barrelDone",
                                               "SetTimerValue(killTimer, 6.0)\n    local barrelDone"},
                                              {"scripts/tst1.lua", "SetTimerValue(musicTimer, 3.0)",
                                               "SetTimerValue(musicTimer, 6.0)"}},
                              "mission");
    if (HasFatalFailure()) return;
    const std::string raw = folder.Path() + "/audio.raw";
    {
        GameProcess game({"+norender", "+fixedrate", "30", "tst1"}, folder.Path(),
                         {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw, "SK_LOG_LEVEL=1"}, folder.Path());
        ASSERT_TRUE(game.WaitFor("ScriptPostLoad", 120s)) << game.Stderr();
        for (int i = 0; i < 600; ++i) {
            std::this_thread::sleep_for(100ms);
            if (stat(raw.c_str(), &st) == 0 && size_t(st.st_size) / 4 > 5 * kRate) break;
        }
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(60s), 0) << game.Stderr();
    }
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    size_t onset = 0;
    while (onset < samples.size() / 2 && std::abs(int(samples[2 * onset])) < 300) ++onset;
    ASSERT_LT(onset + 3 * kRate, samples.size() / 2) << "no tone, or too little sound after it";
    // The second layer's first sound after the first one's end.
    size_t second = onset + kRate * 12 / 10;
    while (second < samples.size() / 2 && std::abs(int(samples[2 * second])) < 300) ++second;
    const Span low = Measure(samples, onset, 0.1, 0.9);
    const Span gap = Measure(samples, onset, 1.15, 1.4);
    const Span high = Measure(samples, onset, 1.6, 2.4);
    std::printf("onset %.3f s: %.1f Hz rms %.0f; gap rms %.0f; second tone %.3f s later: %.1f Hz rms %.0f\n",
                double(onset) / kRate, low.hz, low.rms, gap.rms, double(second - onset) / kRate, high.hz, high.rms);
    // A start is heard from the next 100 ms output buffer, each at its own one.
    EXPECT_GE(double(second - onset) / kRate, 1.45);
    EXPECT_LE(double(second - onset) / kRate, 1.7);
    EXPECT_NEAR(low.hz, 440.0, 10.0);
    EXPECT_GT(low.rms, 1000.0);
    EXPECT_LT(gap.rms, 200.0);
    EXPECT_NEAR(high.hz, 660.0, 10.0);
    EXPECT_GT(high.rms, 1000.0);
}

}  // namespace
