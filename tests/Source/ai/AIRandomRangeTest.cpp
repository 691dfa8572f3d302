// The AI's ranged random draw: within [a, b), and no draw when the range is empty.
#include <gtest/gtest.h>

#include <algorithm>

#include "Source/ai/AIRandomGenerator.h"

TEST(AIRandomRange, DrawsWithinTheRangeAndNothingForAnEmptyOne) {
    RandomGenerator& g = GetAIRandomGenerator();
    const uint32_t saved = g.GetState();
    float low = 2.0f, high = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        const float r = AIRandomRange(0.5f, 1.2f);
        ASSERT_GE(r, 0.5f);
        ASSERT_LT(r, 1.2f);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_LT(low, 0.55f);
    EXPECT_GT(high, 1.15f);
    // The same state gives the same draw as the generator's own float.
    g.SetState(saved);
    RandomGenerator copy(saved);
    EXPECT_FLOAT_EQ(AIRandomRange(-1.0f, 3.0f), -1.0f + 4.0f * copy.NextFloat());
    const uint32_t before = g.GetState();
    EXPECT_EQ(AIRandomRange(7.0f, 7.0f), 7.0f);
    EXPECT_EQ(g.GetState(), before);
    g.SetState(saved);
}

TEST(AIRandomInt, EmptyRangesDrawNothingAndWideRangesStayInside) {
    RandomGenerator& g = GetAIRandomGenerator();
    const uint32_t saved = g.GetState();
    EXPECT_EQ(AIRandomInt(5, 5), 5);
    EXPECT_EQ(AIRandomInt(7, 2), 7);
    EXPECT_EQ(AIRandomCount(1), 1);
    EXPECT_EQ(g.GetState(), saved);
    int counts[2] = {};
    for (int i = 0; i < 4000; ++i) ++counts[AIRandomInt(0, 1)];
    EXPECT_GT(counts[0], 1800);
    EXPECT_GT(counts[1], 1800);
    bool low = false, high = false;
    for (int i = 0; i < 2000; ++i) {
        const int32_t c = AIRandomCount(3);
        ASSERT_GE(c, 1);
        ASSERT_LE(c, 6);
        // A range wider than 2^31 (it overflowed in 32 bits).
        const int32_t w = AIRandomInt(INT32_MIN, INT32_MAX);
        low |= w < -1000000000;
        high |= w > 1000000000;
    }
    EXPECT_TRUE(low && high);
    g.SetState(saved);
}
