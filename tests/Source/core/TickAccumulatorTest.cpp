/*
 * Checks how frame time held in an accumulator is turned into whole simulation ticks. The client
 * form takes a tick slightly before a full length has gathered, limits the ticks of one call and
 * returns a fraction; the dedicated form waits for whole lengths and has no such limit. Both take
 * the used time out of the caller's accumulator and leave the rest for the next call.
 */
#include "Source/core/TickAccumulatorLocal.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Times are given in tick lengths, so the rows hold whatever length L the test picks.
struct TickCase {
    const char* name;
    float lengths;        // accumulator in tick lengths
    bool alternative;
    int ticks;
    float restLengths;    // accumulator left, in tick lengths
    float fraction;
};

TEST(TickAccumulator, ClientTicksTakeFromTheThresholdAndKeepTheRest) {
    const float L = 1.0f / 30.0f;
    // In normal mode 0.96 yields one tick and leaves 0.96 - 1 = -0.04; the fraction is the rest
    // plus 0.05, here 0.01. In the alternative mode it is the rest plus 0.15, so -0.14 also gives
    // 0.01.
    const TickCase cases[] = {
        {"just above the threshold", 0.96f, false, 1, -0.04f, 0.01f},
        {"just below the threshold", 0.94f, false, 0, 0.94f, 0.99f},
        {"empty", 0.0f, false, 0, 0.0f, 0.05f},
        {"two and a half", 2.5f, false, 2, 0.5f, 0.55f},
        {"alternative mode takes 0.86", 0.86f, true, 1, -0.14f, 0.01f},
        {"alternative mode leaves 0.84", 0.84f, true, 0, 0.84f, 0.99f},
        {"a long stall takes at most 64", 100.0f, false, 64, 36.0f, 36.05f},
        {"negative carry-over waits", -0.04f, false, 0, -0.04f, 0.01f},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        float acc = c.lengths * L;
        const ClientTicks t = TickAccumulator::TakeClientTicks(&acc, L, c.alternative);
        EXPECT_EQ(t.ticks, c.ticks);
        EXPECT_NEAR(acc / L, c.restLengths, 1e-3f);
        EXPECT_NEAR(t.fraction, c.fraction, 1e-3f);
    }
}

TEST(TickAccumulator, StallIsPaidOffOverLaterFrames) {
    const float L = 0.05f;
    float acc = 100.0f * L;
    int total = 0;
    int frames = 0;
    // The first call takes 64 and the second the remaining 36; the third takes none and ends the
    // loop. The limit of 10 keeps a fault from looping forever.
    while (frames < 10) {
        const int n = TickAccumulator::TakeClientTicks(&acc, L, false).ticks;
        if (n == 0) break;
        EXPECT_LE(n, TickAccumulator::kMaxClientTicks);
        total += n;
        ++frames;
    }
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(total, 100);
}

TEST(TickAccumulator, DedicatedServerTakesWholeTicksOnly) {
    const float L = 0.1f;
    float acc = 0.95f * L;
    EXPECT_EQ(TickAccumulator::TakeDedicatedTicks(&acc, L), 0);
    acc = 130.5f * L;   // no limit of 64 here
    EXPECT_EQ(TickAccumulator::TakeDedicatedTicks(&acc, L), 130);
    EXPECT_NEAR(acc / L, 0.5f, 1e-2f);
}

TEST(TickAccumulator, BadTickLengthsAndAccumulatorsTakeNoTicksAndEnd) {
    // NaN compares false with everything, so a plain "L <= 0" test would let it through.
    const float bad[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float L : bad) {
        float acc = 5.0f;
        EXPECT_EQ(TickAccumulator::TakeClientTicks(&acc, L, false).ticks, 0);
        EXPECT_EQ(TickAccumulator::TakeDedicatedTicks(&acc, L), 0);
    }
    float huge = 1e30f;   // subtracting a tick no longer changes it
    // The count itself does not matter here; the call has to return.
    EXPECT_GE(TickAccumulator::TakeDedicatedTicks(&huge, 0.1f), 0);
    float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(TickAccumulator::TakeClientTicks(&inf, 0.1f, false).ticks, 0);
}

}  // namespace
