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
