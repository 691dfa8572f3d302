/*
 * Checks the numeric helpers against hand-computed values, the standard library's functions and
 * known transform results, then the platform record and text truncation. The tests share no
 * fixture. Those that touch process-wide state, namely the shared generator, the cached Gaussian
 * value and the loading flag, save and restore or clear it themselves, so the order in which they
 * run does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/Fft.h"
#include "base/PlatformInfo.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"

namespace {

constexpr float kPi = 3.14159265358979f;

TEST(RandomGeneratorTest, DrawsMatchHandComputedSteps) {
    static_assert(RandomGenerator::kMultiplier * RandomGenerator::kMultiplier == RandomGenerator::kMultiplier2);
    static_assert(RandomGenerator::kIncrement * (RandomGenerator::kMultiplier + 1) == RandomGenerator::kIncrement2);
    struct Case {
        uint32_t state;
        uint32_t after;   // the second step
        uint32_t next;
        float value;
    };
    // In each row the upper 16 bits of next equal those of after, 0x4750 in the first; only the
    // lower half differs.
    const Case cases[] = {
        {0x00000000u, 0x47502932u, 0x47503C6Eu, 0.2785680294036865f},
        {0x00000001u, 0x5E8885DBu, 0x5E883C88u, 0.3692662715911865f},
        {0x2545F491u, 0x8D1AB8EBu, 0x8D1AE297u, 0.5511914491653442f},
    };
    for (const Case& c : cases) {
        RandomGenerator g(c.state);
        EXPECT_EQ(g.NextInt(), c.next) << c.state;
        EXPECT_EQ(g.GetState(), c.after) << c.state;
        EXPECT_EQ(c.after, c.state * RandomGenerator::kMultiplier2 + RandomGenerator::kIncrement2);
        // Rewinding shows that an integer draw and a float draw both consume exactly two steps.
        g.SetState(c.state);
        EXPECT_EQ(g.NextFloat(), c.value) << c.state;
        EXPECT_EQ(g.GetState(), c.after) << c.state;
    }
    RandomGenerator seeded;
    seeded.Seed(5);
    EXPECT_EQ(seeded.GetState(), 5u ^ 0xC71C2830u);
    EXPECT_EQ(seeded.NextInt(), 0x65F17E0Fu);

    // The shared generator draws from the same steps.
    const uint32_t saved = g_GameRandom.GetState();
    // The state saved above is put back at the end, so this test does not shift the sequence for
    // other users of the shared generator.
    g_GameRandom.SetState(0);
    EXPECT_EQ(RandomNext(), 0x47503C6Eu);
    g_GameRandom.SetState(0);
    // The second argument is the full width, not the radius: 10 + (0.27857 - 0.5) * 4 is about
    // 9.114, and results stay within 8 to 12.
    EXPECT_EQ(RandomAround(10.0f, 4.0f), 10.0f + (0.2785680294036865f - 0.5f) * 4.0f);
    g_GameRandom.SetState(saved);
}

TEST(RandomGeneratorTest, FloatsStayInUnitInterval) {
    for (uint32_t s1 : {0u, 0xFFFFFFFFu, 0x0000FFFFu, 0xFFFF0000u}) {
        for (uint32_t s2 : {0u, 0xFFFFFFFFu, 0x000001FFu, 0xFFFF0000u}) {
            const float f = RandomGenerator::FloatFromSteps(s1, s2);
            EXPECT_GE(f, 0.0f);
            EXPECT_LT(f, 1.0f);
        }
    }
    // Even all-ones input ends one step of 2^-23 short of 1, so scaling a draw by a count cannot
    // be handed a factor of 1.0.
    EXPECT_EQ(RandomGenerator::FloatFromSteps(0xFFFFFFFFu, 0xFFFFFFFFu), 1.0f - 1.0f / 8388608.0f);
}

TEST(RandomGeneratorTest, GaussianPolarMethodCachesTheSecondValue) {
    // The cached value lives outside the generator objects. Without clearing it, the first call
    // could return a leftover from another generator and take no steps.
    RandomGenerator::ClearGaussianCache();
    RandomGenerator g(0x2545F491u);
    EXPECT_NEAR(g.Gaussian(), 2.178660440772428f, 1e-5f);   // k v
    // Two draws of two steps each, so the very first (u, v) pair was accepted without a retry.
    EXPECT_EQ(g.GetState(), 0x98D0B055u);                   // four steps
    EXPECT_NEAR(g.Gaussian(), 1.1506664991270115f, 1e-5f);  // k u, from the cache
    EXPECT_EQ(g.GetState(), 0x98D0B055u);

    // Moments of a long deterministic run.
    RandomGenerator::ClearGaussianCache();
    RandomGenerator h(12345);
    double sum = 0, sumSq = 0;
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        const double x = h.Gaussian();
        sum += x;
        sumSq += x * x;
    }
    // With 40000 samples the standard error of the mean is 1/200 = 0.005, so the tolerance is six
    // of them; for the mean square it is about four.
    EXPECT_NEAR(sum / n, 0.0, 0.03);
    EXPECT_NEAR(sumSq / n, 1.0, 0.03);
    RandomGenerator::ClearGaussianCache();
}

TEST(SinCosTableTest, TableEntriesAndLookups) {
    EXPECT_EQ(SinCosTable::Entry(0).sin, 0.0f);
    EXPECT_EQ(SinCosTable::Entry(0).cos, 1.0f);
    EXPECT_EQ(SinCosTable::Entry(512).sin, 1.0f);
    // The table holds 2048 entries per turn, so entry 512 is a quarter turn and index 2051 wraps
    // to 3.
    EXPECT_EQ(SinCosTable::Entry(2048 + 3).sin, SinCosTable::Entry(3).sin);
    EXPECT_EQ(FastSin(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(FastSin(kPi / 2), 1.0f);
    EXPECT_FLOAT_EQ(FastCos(2 * kPi), SinCosTable::Entry(0).cos);
    EXPECT_FLOAT_EQ(FastSin(2 * kPi + 0.25f), FastSin(0.25f));

    // Interpolation stays within a few millionths of the true values, over
    // negative angles and several turns too.
    for (float a = -20.0f; a <= 20.0f; a += 0.0137f) {
        // 2 is outside the range of both functions, so an output that was never written fails the
        // comparison.
        float s = 2, c = 2;
        FastSinCos(a, &s, &c);
        EXPECT_NEAR(s, std::sin(a), 1e-5f) << a;
        EXPECT_NEAR(c, std::cos(a), 1e-5f) << a;
        // Exact equality: the combined and the single lookups must compute the same blend, not
        // merely close ones.
        EXPECT_EQ(s, FastSin(a));
        EXPECT_EQ(c, FastCos(a));
    }
    // Half-way between entries 1 and 2 (the exact blend of the formula).
    const float x = 1.5f;
    const float angle = x * (2 * kPi / 2048);
    EXPECT_NEAR(FastSin(angle), 0.5f * (SinCosTable::Entry(1).sin + SinCosTable::Entry(2).sin), 1e-7f);

    // Angles beyond a 32-bit index neither crash nor leave [-1, 1].
    for (float big : {1e10f, -3e12f, 1e30f}) {
        const float s = FastSin(big);
        EXPECT_LE(std::fabs(s), 1.0f + 1e-6f) << big;
    }
    EXPECT_TRUE(std::isnan(FastSin(NAN)));
    // The arguments are y, then x: (1, -1) lies in the second quadrant, at 135 degrees.
    EXPECT_FLOAT_EQ(FastAtan2(1.0f, -1.0f), 3 * kPi / 4);
}

TEST(FftTest, ForwardAndInverseTransforms) {
    // An impulse transforms to all ones; a single frequency to one bin.
    Complex impulse[8] = {};
    impulse[0] = {1, 0};
    ASSERT_TRUE(FFT(impulse, 8, kFftForward));
    for (const Complex& c : impulse) {
        EXPECT_NEAR(c.re, 1.0f, 1e-6f);
        EXPECT_NEAR(c.im, 0.0f, 1e-6f);
    }
    const int n = 16;
    Complex wave[n];
    // The positive exponent puts the wave in bin 3, where 16 unit terms add up to 16; with the
    // opposite sign it would appear in bin 13.
    for (int i = 0; i < n; ++i) wave[i] = {std::cos(2 * kPi * 3 * i / n), std::sin(2 * kPi * 3 * i / n)};
    Complex original[n];
    // The transform works in place, so the input is copied for the round trip.
    std::memcpy(original, wave, sizeof wave);
    ASSERT_TRUE(FFT(wave, n, kFftForward));
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(wave[k].re, k == 3 ? 16.0f : 0.0f, 1e-4f) << k;
        EXPECT_NEAR(wave[k].im, 0.0f, 1e-4f) << k;
    }
    ASSERT_TRUE(FFT(wave, n, kFftInverse));   // unscaled: n x the input
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(wave[i].re, n * original[i].re, 1e-3f);
        EXPECT_NEAR(wave[i].im, n * original[i].im, 1e-3f);
    }
    Complex one[1] = {{2, 3}};
    EXPECT_TRUE(FFT(one, 1, kFftForward));
    EXPECT_EQ(one[0].re, 2.0f);
    // Lengths must be powers of two: 12 and 0 are refused, while 1 passes and leaves its value as
    // it was.
    EXPECT_FALSE(FFT(wave, 12, kFftForward));
    EXPECT_FALSE(FFT(wave, 0, kFftForward));
    EXPECT_FALSE(FFT(nullptr, 8, kFftForward));
}

TEST(FftTest, TwoDimensionalTransformNormalisesForward) {
    const int rows = 4, cols = 8;
    Complex grid[rows * cols];
    for (auto& c : grid) c = {3.0f, 0.0f};   // constant: all energy in bin (0, 0)
    ASSERT_TRUE(FFT2D(grid, rows, cols, kFftForward, true));
    // The sum 32 * 3 = 96 is divided by the 32 cells. The unscaled inverse then restores 3
    // everywhere.
    EXPECT_NEAR(grid[0].re, 3.0f, 1e-5f);
    for (int i = 1; i < rows * cols; ++i) {
        EXPECT_NEAR(grid[i].re, 0.0f, 1e-5f) << i;
        EXPECT_NEAR(grid[i].im, 0.0f, 1e-5f) << i;
    }
    ASSERT_TRUE(FFT2D(grid, rows, cols, kFftInverse, true));   // inverse: never scaled
    for (const Complex& c : grid) EXPECT_NEAR(c.re, 3.0f, 1e-5f);
    EXPECT_FALSE(FFT2D(grid, 3, cols, kFftForward, false));
}

TEST(PlatformInfoTest, RecordAndTruncateText) {
    EXPECT_EQ(GetPlatformInfo(0)->mode, 0u);
    // Pointers are compared: index 7 yields the very same record as index 0.
    EXPECT_EQ(GetPlatformInfo(7), GetPlatformInfo(0));
    EXPECT_EQ(GetPlatformInfo(0)->counterFrequency, 10000000u);
    const uint8_t old = GetLoadingFlag();
    SetLoadingFlag(1);
    EXPECT_EQ(GetLoadingFlag(), 1);
    SetLoadingFlag(old);

    struct Case {
        const char* text;
        uint32_t n;
        const char* result;
    };
    // n is the greatest length kept: longer text is cut, shorter text stays unchanged and 0
    // empties it.
    const Case cases[] = {{"mission", 3, "mis"}, {"ab", 5, "ab"}, {"abc", 0, ""}, {"", 4, ""}};
    for (const Case& c : cases) {
        char buffer[16];
        std::strcpy(buffer, c.text);
        TruncateText(buffer, c.n);
        EXPECT_STREQ(buffer, c.result);
    }
    TruncateText(nullptr, 3);
}

}  // namespace
