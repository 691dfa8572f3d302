/*
 * Checks latency estimates, the client's clock rate, keep-alive controls, mask-derived counts and
 * transfer counters against a clock the tests move by hand. Time passes when Advance raises s_ms
 * and then advances the network clock, so a one-second wait costs nothing and gives the same
 * result on every run. The network state is shared by the whole process, which is why the fixture
 * resets it before and after each test. The tick rate is 20 a second throughout, so a latency in
 * ticks divided by 20 is a time in seconds.
 */
#include <gtest/gtest.h>

#include "Source/control/ControlRecord.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTransport.h"

namespace {

// Counter behind the network clock, in milliseconds. It sits at namespace scope so that the clock
// callback can read it without a capture.
uint64_t s_ms = 0;

class NetLatencyTest : public ::testing::Test {
protected:
    // Slot 3 is the one that receives latency samples, so its record is reset here and again in
    // TearDown.
    void SetUp() override {
        NetCloseShell(1);
        NetSetAmHost(false);
        SetHostEndpointIndex(-1);
        NetSetTickRate(20, 1);
        NetResetTransport(false);
        s_ms = 0;
        NetSetClockCounter([] { return s_ms; }, 1000);
        SetLagVersion(0);
        SetDropLagJumps(false);
        GetNetPlayer(3).ResetForLoad(true);
    }
    void TearDown() override {
        NetSetClockCounter(nullptr, 0);
        SetLagVersion(0);
        SetDropLagJumps(false);
        GetNetPlayer(3).ResetForLoad(true);
        ResetClientClock();
        NetShutdown();
        NetLevelLoad(false);
        NetCloseShell(1);
    }
    static void Advance(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest millisecond; a product just below a
        // whole number would otherwise lose one.
        s_ms += static_cast<uint64_t>(seconds * 1000.0f + 0.5f);
        NetAdvanceClock(false);
    }
    // One evaluation a second with the estimate b, then the end of any correction.
    static float Evaluate(int32_t b) {
        // Returns the rate chosen for this estimate. A correction moves the clock 1.5 s in total
        // and an uncorrected call 1 s, so the next call finds an evaluation due either way.
        SetReceivedLatencyEstimate(b);
        UpdateClientClockRate();
        const float rate = GetNetClockRate();
        if (rate != 1.0f) {
            Advance(1.0f);
            UpdateClientClockRate();
            EXPECT_TRUE(TakeNetClockReset()) << "a correction second ends with an accumulator reset";
            Advance(0.5f);
        } else {
            Advance(1.0f);
        }
        return rate;
    }
};

// Samples are given as slot, latency in ticks, and the tick they belong to. Of 5, 3, 7 and 6 the
// third largest is 5.
TEST_F(NetLatencyTest, EstimatesFollowTheLagVersionOverTheLastSecond) {
    RecordLatencySample(3, 5, 100);
    RecordLatencySample(3, 3, 101);
    SetLagVersion(1);
    EXPECT_EQ(GetLatencyEstimate(3), 3) << "under three samples: the smallest";
    RecordLatencySample(3, 7, 102);
    RecordLatencySample(3, 6, 103);
    EXPECT_EQ(GetLatencyEstimate(3), 5) << "the third largest";

    GetNetPlayer(3).ResetForLoad(true);
    // The newest sample is at tick 100 and a second is 20 ticks, so the window reaches back to
    // tick 80. Version 1 sees 9, 1 and 2, whose third largest is 1; version 2 leaves out the 9.
    RecordLatencySample(3, 40, 79);   // older than a second of ticks: never counted
    RecordLatencySample(3, 9, 80);    // exactly a second before the newest: only version 1
    RecordLatencySample(3, 1, 81);
    RecordLatencySample(3, 2, 100);
    struct Case {
        int version;
        int32_t estimate;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}}) {
        SetLagVersion(c.version);
        EXPECT_EQ(GetLatencyEstimate(3), c.estimate) << "version " << c.version;
    }

    GetNetPlayer(3).ResetForLoad(true);
    // Four ticks are 0.2 s, and an eighth of that is the 0.025 s offset. The results 0.5 and 31.5
    // come out as 0 and 31, so the fraction is dropped.
    RecordLatencySample(3, 4, 10);
    SetLagVersion(4);
    EXPECT_EQ(GetLatencyEstimate(3), 0) << "20 x 0.025 s of smoothed offset";
    SetLagVersion(0);
    EXPECT_EQ(GetLatencyEstimate(3), 31) << "20 x (0.025 + 1.55) s";
}

TEST_F(NetLatencyTest, ADroppedLagJumpStillMovesTheSmoothedFigures) {
    SetDropLagJumps(true);
    // Forty equal samples settle the smoothed figures, which makes the 200 that follows stand out
    // as a jump.
    for (uint32_t t = 1; t <= 40; ++t) RecordLatencySample(3, 2, t);
    // Held by reference, so the later reads of p see the live record, while offset, deviation and
    // index keep the values from before the jump.
    const NetPlayer& p = GetNetPlayer(3);
    const float offset = p.lagOffset_;
    const float deviation = p.lagDeviation_;
    const int index = p.lagIndex_;
    RecordLatencySample(3, 200, 41);
    EXPECT_EQ(p.lagIndex_, index) << "not stored";
    SetLagVersion(3);
    EXPECT_EQ(GetLatencyEstimate(3), 2);
    EXPECT_GT(p.lagOffset_, offset);
    EXPECT_GT(p.lagDeviation_, deviation);
    SetDropLagJumps(false);
    RecordLatencySample(3, 200, 42);
    EXPECT_EQ(GetLatencyEstimate(3), 200) << "with the setting off the jump is kept";
}

TEST_F(NetLatencyTest, TheClientClockCorrectsLessOnceStableAndLosesStabilityOnAHalfSecondSwing) {
    SetAmHost(false);
    ASSERT_TRUE(IsNetworkGame());
    ResetClientClock();
    UpdateClientClockRate();
    EXPECT_EQ(GetNetClockRate(), 1.0f) << "no evaluation before the first second";
    Advance(1.0f);
    // While unstable the whole estimate is corrected in one second: 2 ticks on top of 20.
    EXPECT_FLOAT_EQ(Evaluate(2), 22.0f / 20.0f);
    EXPECT_FALSE(IsClientClockStable());
    // Estimates run 0, -2, 0, -2, 0. The band is not symmetric: +2 was corrected just above, -2 is
    // left alone. Five such evaluations make the clock stable.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Evaluate(i % 2 == 0 ? 0 : -2), 1.0f) << "inside the band";
    EXPECT_TRUE(IsClientClockStable());
    EXPECT_FLOAT_EQ(Evaluate(4), 21.0f / 20.0f) << "stable: one tick a second";
    EXPECT_FLOAT_EQ(Evaluate(-9), 19.0f / 20.0f);
    EXPECT_TRUE(IsClientClockStable());
    // Ten ticks are half a second at 20 a second. Two thirds of a second is 13 whole ticks, so 10
    // passes in full here, while -40 below is cut to -13 and leaves 7 of 20.
    EXPECT_FLOAT_EQ(Evaluate(10), 30.0f / 20.0f) << "half a second: unstable, up to 2/3 s of ticks";
    EXPECT_FALSE(IsClientClockStable());
    EXPECT_EQ(GetClientClockStabilityCount(), 0);
    EXPECT_FLOAT_EQ(Evaluate(-40), 7.0f / 20.0f) << "clamped at 13 ticks";

    SetAmHost(true);
    Advance(1.0f);
    SetReceivedLatencyEstimate(8);
    UpdateClientClockRate();
    EXPECT_EQ(GetNetClockRate(), 1.0f) << "the main host endpoint is never corrected";
}

TEST_F(NetLatencyTest, KeepAliveControlsCarryTheAxesInThreeBitsEach) {
    ControlRecord c;
    c.axes[0] = 1.0f;
    c.axes[1] = -1.0f;
    // Steps of a third from -1 to 1 make seven values, which fit in three bits: 0.3 reads back as
    // 1/3, and 5 is limited to 1.
    c.axes[2] = 0.3f;
    c.axes[3] = 5.0f;
    c.bits = 0x1FFu;
    BitStream s;
    s.BeginWrite();
    WriteKeepAliveControl(s, c);
    s.EndWrite();
    s.BeginRead();
    ControlRecord r;
    // A non-neutral value set beforehand proves that reading overwrites the bits instead of
    // leaving them as they were.
    r.bits = 0x123u;
    ReadKeepAliveControl(s, &r);
    EXPECT_EQ(r.axes[0], 1.0f);
    EXPECT_EQ(r.axes[1], -1.0f);
    EXPECT_NEAR(r.axes[2], 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(r.axes[3], 1.0f);
    EXPECT_EQ(r.bits, ControlRecord{}.bits) << "the rest is the neutral record";
    s.FreePackets();
    ClearControlFlagBit8(&c);
    EXPECT_EQ(c.bits, 0xFFu);
}

TEST_F(NetLatencyTest, CountsComeFromTheHighestBitOfAMask) {
    struct Case {
        uint64_t mask;
        bool keep;
        int before;
        int count;
    };
    // The count is the highest set bit's index plus one: 0b1000 gives 4. An empty mask still gives
    // 1. With keep set the count can grow but not shrink, so 6 stays 6 for mask 0b1, and 2 becomes
    // 6 for 0b100000.
    const Case cases[] = {
        {0, false, 8, 1}, {0b1000, false, 1, 4}, {uint64_t{1} << 63, false, 1, 64}, {0b1, true, 6, 6}, {0b100000, true, 2, 6},
    };
    for (const Case& c : cases) {
        NetSetSlotCount(c.before);
        SetPlayerCountFromMask(c.mask, c.keep);
        EXPECT_EQ(NetGetSlotCount(), c.count) << c.mask;
    }
    NetSetHostEndpointCount(3);
    SetHostEndpointCountFromMask(0b1, false);
    EXPECT_EQ(NetGetHostEndpointCount(), 1);
    SetHostEndpointCountFromMask(0b1, true);
    EXPECT_EQ(NetGetHostEndpointCount(), 1);
    SetHostEndpointCountFromMask(0xFF, false);
    EXPECT_EQ(NetGetHostEndpointCount(), 3) << "three bits only";
    NetSetSlotCount(8);
}

TEST_F(NetLatencyTest, TransferCountersAreHalvedEveryTenSecondsPastAThousand) {
    SetAmHost(true);
    ResetPlayerTransferStatsSchedule();
    SetPlayerSlotInUse(3, true);
    SetPlayerSlotInUse(4, true);
    // 1001 is just past the limit and 1000 just on it, so slot 3 is halved and slot 4 is not.
    // Integer halving turns 1001 into 500 and 101 into 50.
    GetNetPlayer(3).sentCount_ = 1001;
    GetNetPlayer(3).lostCount_ = 101;
    GetNetPlayer(4).sentCount_ = 1000;
    GetNetPlayer(4).lostCount_ = 10;
    Advance(0.5f);
    UpdatePlayerTransferStats();
    EXPECT_EQ(GetNetPlayer(3).sentCount_, 500u);
    EXPECT_EQ(GetNetPlayer(3).lostCount_, 50u);
    EXPECT_EQ(GetNetPlayer(4).sentCount_, 1000u);
    GetNetPlayer(3).sentCount_ = 4000;
    // The first update after the schedule reset already ran at 0.5 s. This one comes 5 s later and
    // does nothing; the next, 10 s after the first, halves 4000.
    Advance(5.0f);
    UpdatePlayerTransferStats();
    EXPECT_EQ(GetNetPlayer(3).sentCount_, 4000u) << "not before ten seconds";
    Advance(5.0f);
    UpdatePlayerTransferStats();
    EXPECT_EQ(GetNetPlayer(3).sentCount_, 2000u);
    SetPlayerSlotInUse(3, false);
    SetPlayerSlotInUse(4, false);
    GetNetPlayer(4).ResetForLoad(true);
}

}  // namespace
