/*
 * Checks that raw counter ticks become scaled game time and that timers read that time back in
 * seconds. The shared counter frequency is halved down to a small reduced rate; a GameClock adds
 * scaled raw ticks to its total, and a FrameTimer stamps that total and later shifts the
 * difference down to reduced ticks. The frequency therefore has to be set before clocks and timers
 * are read. KtlPerformanceTimer is tested apart and with inequalities, because it measures real
 * time.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "base/FrameTimer.h"
#include "base/GameClock.h"
#include "base/KtlPerformanceTimer.h"

namespace {

class GameClockTest : public ::testing::Test {
protected:
    // The frequency is static state that the first test changes, so each fixture test starts again
    // from 9765 reduced ticks per second and shift 10.
    void SetUp() override { GameClock::SetCounterFrequency(10000000); }
};

TEST_F(GameClockTest, CounterFrequencyReducesBelow12000) {
    struct Case {
        uint64_t frequency;
        uint64_t reduced;
        uint32_t shift;
        uint64_t per60th;
    };
    const Case cases[] = {
        {10000000, 9765, 10, 162},   // the platform counter
        {12000, 12000, 0, 200},
        {12001, 6000, 1, 100},
        {3579545, 6991, 9, 116},
        {0, 1, 0, 0},
    };
    // A rate above 12000 is halved until it fits: 12001 becomes 6000 after one step, while 12000
    // stays. Frequency 0 gives a reduced rate of 1, which keeps the reciprocal in seconds per tick
    // finite.
    for (const Case& c : cases) {
        GameClock::SetCounterFrequency(c.frequency);
        EXPECT_EQ(GameClock::GetReducedFrequency(), c.reduced) << c.frequency;
        EXPECT_EQ(GameClock::GetShift(), c.shift) << c.frequency;
        EXPECT_EQ(GameClock::GetReducedTicksPer60th(), c.per60th) << c.frequency;
        EXPECT_EQ(GameClock::GetSecondsPerTick(), 1.0f / static_cast<float>(c.reduced)) << c.frequency;
    }
    GameClock::SetCounterFrequency(10000000);
    GameClock clock;
    EXPECT_EQ(clock.GetScaledTicksPer60th(), 162u << 10);
    clock.SetScale(0.5f);
    EXPECT_EQ(clock.GetScaledTicksPer60th(), 81u << 10);
}

TEST_F(GameClockTest, AdvanceScalesAndRoundsTowardZero) {
    GameClock clock;
    EXPECT_EQ(clock.GetTotal(), 0u);
    clock.Advance(12345);
    EXPECT_EQ(clock.GetTotal(), 12345u);
    clock.SetScale(0.5f);
    clock.Advance(7);   // 3.5 -> 3
    EXPECT_EQ(clock.GetTotal(), 12348u);
    clock.SetScale(-1.0f);   // a negative product never moves the clock back
    clock.Advance(100);
    EXPECT_EQ(clock.GetTotal(), 12348u);

    GameClock seconds;
    seconds.AdvanceSeconds(1.0f);   // 9765 << 10 ticks, not 10,000,000
    EXPECT_EQ(seconds.GetTotal(), 9999360u);
    seconds.SetScale(2.0f);
    // Half a second is 4882.5 reduced ticks. Dropping that fraction before the scale of 2 would
    // add 9998336 ticks instead of 9999360.
    seconds.AdvanceSeconds(0.5f);
    EXPECT_EQ(seconds.GetTotal(), 2u * 9999360u);
    seconds.AdvanceSeconds(-1.0f);
    EXPECT_EQ(seconds.GetTotal(), 2u * 9999360u);
}

TEST_F(GameClockTest, PausedClockIsFrozen) {
    GameClock clock;
    FrameTimer timer;
    timer.Start(&clock);
    clock.SetPaused(true);
    clock.Advance(1000000);
    clock.AdvanceSeconds(1.0f);
    EXPECT_EQ(clock.GetTotal(), 0u);
    EXPECT_EQ(ElapsedSeconds(timer), 0.0f);
    clock.SetPaused(false);
    clock.Advance(1024);
    EXPECT_EQ(ElapsedSeconds(timer), 1.0f / 9765.0f);
}

TEST_F(GameClockTest, ElapsedSecondsCountsWholeReducedTicks) {
    GameClock clock;
    clock.Advance(5000);
    FrameTimer timer;
    EXPECT_EQ(ElapsedSeconds(timer), 0.0f);   // no clock
    timer.Start(&clock);
    EXPECT_EQ(timer.GetStamp(), 5000u);
    EXPECT_EQ(ElapsedSeconds(timer), 0.0f);   // not past the stamp

    const float tick = 1.0f / 9765.0f;
    struct Case {
        uint64_t ticks;
        float seconds;
    };
    const Case cases[] = {
        {1, tick},              // under one reduced tick counts as one
        {1023, tick},
        {1024, tick},
        {2047, tick},
        {2048, 2.0f * tick},
        {162u << 10, 162.0f * tick},
        {10000000, 9765.0f * tick},
    };
    for (const Case& c : cases) {
        GameClock other;
        // An odd start shows that the difference is shifted, not each total. For 2047 ticks, (2824
        // >> 10) - (777 >> 10) would give 2, but 2047 >> 10 gives the expected 1.
        other.Advance(777);
        FrameTimer t;
        t.Start(&other);
        other.Advance(c.ticks);
        EXPECT_EQ(ElapsedSeconds(t), c.seconds) << c.ticks;
    }

    // A clock behind the stamp reads 0.
    timer.Start(&clock);
    clock.SetTotal(10);
    EXPECT_EQ(ElapsedSeconds(timer), 0.0f);
}

TEST_F(GameClockTest, TimerRestartTakesTheCurrentTotal) {
    GameClock clock;
    FrameTimer timer;
    timer.Start(&clock);
    clock.Advance(20480);
    EXPECT_EQ(ElapsedSeconds(timer), 20.0f * (1.0f / 9765.0f));
    // Without an argument Start keeps the bound clock and takes a new stamp.
    timer.Start();
    EXPECT_EQ(timer.GetClock(), &clock);
    EXPECT_EQ(timer.GetStamp(), 20480u);
    EXPECT_EQ(ElapsedSeconds(timer), 0.0f);
    clock.Advance(2048);
    EXPECT_EQ(ElapsedSeconds(timer), 2.0f * (1.0f / 9765.0f));
}

TEST(KtlPerformanceTimerTest, AccumulateKeepsTheStamp) {
    KtlPerformanceTimer timer;
    EXPECT_EQ(timer.GetAccumulated(), 0u);
    timer.Start();
    timer.Accumulate();
    const uint64_t first = timer.GetAccumulated();
    // The second call adds a span at least as long as the first, so the sum is at least twice the
    // first. Moving the stamp would add just the short gap between the calls.
    timer.Accumulate();
    // Both calls measured from the same stamp.
    EXPECT_GE(timer.GetAccumulated(), 2 * first);
    timer.Reset();
    EXPECT_EQ(timer.GetAccumulated(), 0u);
}

}  // namespace
