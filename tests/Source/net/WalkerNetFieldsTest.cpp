#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "Source/net/NetFieldCodecs.h"
#include "Source/net/WalkerNetFields.h"

namespace {

// Four lanes against the one-pair normalisation, compared bit for bit.
void ExpectSameAsOnePairAtATime(const float (&x)[4], const float (&y)[4]) {
    __m128 av, bv;
    NormaliseFlatDirections(_mm_loadu_ps(x), _mm_loadu_ps(y), &av, &bv);
    float a[4], b[4];
    _mm_storeu_ps(a, av);
    _mm_storeu_ps(b, bv);
    for (int i = 0; i < 4; ++i) {
        float ra = 0.0f, rb = 0.0f;
        NormaliseFlatDirection(x[i], y[i], &ra, &rb);
        ASSERT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(ra))
            << "lane " << i << " (" << x[i] << ", " << y[i] << ")";
        ASSERT_EQ(std::bit_cast<uint32_t>(b[i]), std::bit_cast<uint32_t>(rb))
            << "lane " << i << " (" << x[i] << ", " << y[i] << ")";
    }
}

// Quantised directions, signed zeros, tiny and huge components, the raw-float
// reads that overflow or are not numbers, each lane apart from its neighbours.
TEST(WalkerNetFields, FourFlatDirectionsAtOnceAreEachTheOnePairResult) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float x[4], y[4];
    };
    const Case cases[] = {
        {"unit and near-unit", {1.0f, 0.0f, 0.70710677f, -0.6f}, {0.0f, 1.0f, 0.70710677f, 0.8f}},
        {"quantised levels", {0.99902344f, -0.50048852f, 0.00097752f, -1.0f}, {0.04398827f, 0.86608014f, -1.0f, 0.0f}},
        {"signed zeros", {0.0f, -0.0f, 0.0f, -0.0f}, {0.0f, 0.0f, -0.0f, -0.0f}},
        {"tiny and subnormal", {1e-20f, FLT_MIN, FLT_TRUE_MIN, -1e-38f}, {1e-20f, 0.0f, FLT_TRUE_MIN, 3e-39f}},
        {"short and long", {0.1f, 1.5f, 1.732f, -2.0f}, {0.1f, -0.2f, 0.0f, 1.0f}},
        {"overflowing", {1e10f, -1e19f, 3e38f, 1e5f}, {0.0f, 1e19f, 3e38f, 1e5f}},
        {"not finite beside finite", {inf, 0.6f, nan, 0.6f}, {0.0f, 0.8f, 0.5f, -0.8f}},
        {"not finite second", {0.6f, -inf, 0.6f, 0.0f}, {nan, 0.8f, -inf, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameAsOnePairAtATime(c.x, c.y);
    }
    // Any bit pattern, and components spread over the coded range.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.2f, 1.2f);
    for (int round = 0; round < 4000; ++round) {
        float x[4], y[4];
        for (int i = 0; i < 4; ++i) {
            x[i] = round % 2 ? std::bit_cast<float>(static_cast<uint32_t>(rng())) : unit(rng);
            y[i] = round % 2 ? std::bit_cast<float>(static_cast<uint32_t>(rng())) : unit(rng);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsOnePairAtATime(x, y)) << "round " << round;
    }
}

}  // namespace
