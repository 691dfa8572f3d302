// A client's pose smoothing and its two-sample cache: which pose is shown
// after each tick step, the corrections that replayed ticks start, the
// round robin of cache slots and the blends by the tick fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetInterpCache.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetPoseHistory.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTickLoop.h"
#include "Source/objects/GameObject.h"
#include "base/NameHash.h"

namespace {

constexpr float kTick = 0.05f;

Matrix4 At(float x, float y, float z) {
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(x, y, z);
    return m;
}

Matrix4 TurnedAt(float yaw, float x, float z) {
    Matrix4 m;
    D3DXMatrixRotationY(&m, yaw);
    m.Row(3) = Vector3(x, 0.0f, z);
    return m;
}

NetClientSteps NewTick(int tick) { return {true, false, true, false, static_cast<float>(tick + 1) * kTick, 0, 0.0f}; }
NetClientSteps LastReplay(int tick) { return {false, true, false, true, static_cast<float>(tick + 1) * kTick, 0, 0.0f}; }

float Len(const Vector3& v) { return D3DXVec3Length(&v); }

class NetPoseHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { NetResetTickClocks(); }   // the step flags read as set
    void TearDown() override { NetSetLocalSlot(0, -1); }
    // A record of kind `kind` shown at the origin at tick 0, played by `slot`.
    static NetPoseHistory Started(int32_t kind, int32_t slot) {
        NetPoseHistory h;
        h.Init(At(0, 0, 0), slot, kind, kTick);
        return h;
    }
};

// Beyond the far distance a pose is shown at once, for a local and a remote
// object alike; within it, a remote object converges while one to three poses
// have been shown, whatever its mode; from the fourth on the mode decides.
TEST_F(NetPoseHistoryTest, FarPosesSnapAndCloseOnesConvergeUntilFourAreShown) {
    NetSetLocalSlot(0, 0);
    for (int32_t slot : {0, 5}) {
        NetPoseHistory h = Started(1, slot);
        h.Record(10.0f, 200.0f, At(250, 0, 0), NewTick(1));
        EXPECT_EQ(h.GetShownAt(2 * kTick).Row(3), Vector3(250, 0, 0)) << slot;
    }
    const struct {
        int32_t kind;
        NetSmoothingMode mode;
    } kinds[] = {{1, NetSmoothingMode::Correct}, {3, NetSmoothingMode::Converge}, {2, NetSmoothingMode::Lead}};
    for (const auto& k : kinds) {
        NetPoseHistory h = Started(k.kind, 5);
        EXPECT_EQ(h.GetMode(), k.mode);
        h.SetVelocity(Vector3(20, 0, 0));
        // Ticks 1-3: the target moves 1 unit a tick; converging covers a quarter of the gap (5 x 0.05).
        float shownX = 0.0f;
        for (int t = 1; t <= 3; ++t) {
            h.Record(10.0f, 200.0f, At(static_cast<float>(t), 0, 0), NewTick(t));
            shownX += (static_cast<float>(t) - shownX) * 0.25f;
            EXPECT_NEAR(h.GetShownAt(static_cast<float>(t + 1) * kTick).Row(3).x, shownX, 1e-4f) << k.kind << " " << t;
        }
        h.Record(10.0f, 200.0f, At(4, 0, 0), NewTick(4));
        const float x = h.GetShownAt(5 * kTick).Row(3).x;
        switch (k.mode) {
        case NetSmoothingMode::Correct:   // no correction running: the target itself
            EXPECT_FLOAT_EQ(x, 4.0f);
            break;
        case NetSmoothingMode::Converge:
            EXPECT_NEAR(x, shownX + (4.0f - shownX) * 0.25f, 1e-4f);
            break;
        case NetSmoothingMode::Lead:   // toward target + velocity x 0.25 by 0.05 / 0.3
            EXPECT_NEAR(x, shownX + (4.0f + 5.0f - shownX) * (0.05f / 0.3f), 1e-4f);
            break;
        }
    }
}

// A replayed tick that shows a larger error than the running correction
// starts one (0.25 s locally, 0.5 s for a remote soldier); a smaller error
// leaves it alone; a remote object in lead or converge mode never starts one.
// The correction decays over the new ticks and ends exactly at its time,
// showing the target.
TEST_F(NetPoseHistoryTest, AReplayedTickStartsACorrectionThatEndsExactlyAtItsTime) {
    NetSetLocalSlot(0, 0);
    NetPoseHistory local = Started(2, 0);   // a local player's flyer: lead mode, yet corrected
    for (int t = 1; t <= 4; ++t) local.Record(10.0f, 200.0f, At(static_cast<float>(t), 0, 0), NewTick(t));
    ASSERT_EQ(local.GetShownCount(), 5);
    const Matrix4 shownAt3 = local.GetShownAt(4 * kTick);
    // Host state says tick 3 was 2 units off along z.
    local.Record(10.0f, 200.0f, At(3, 0, 2), LastReplay(3));
    EXPECT_FLOAT_EQ(local.GetCorrectionTime(), NetPoseHistory::kLocalCorrection);
    EXPECT_NEAR(Len(local.GetCorrectionOffset() - (shownAt3.Row(3) - Vector3(3, 0, 2))), 0.0f, 1e-5f);
    const Vector3 offset = local.GetCorrectionOffset();
    local.Record(10.0f, 200.0f, At(3, 0, 1), LastReplay(3));   // smaller error: kept
    EXPECT_EQ(local.GetCorrectionOffset(), offset);

    // Five new ticks of 0.05 s run the 0.25 s out: the offset shrinks, then the target shows exactly.
    float lastOffset = Len(offset);
    for (int t = 5; t <= 9; ++t) {
        local.Record(10.0f, 200.0f, At(4, 0, 2), NewTick(t));
        if (t < 9) {
            EXPECT_LT(Len(local.GetCorrectionOffset()), lastOffset) << t;
            lastOffset = Len(local.GetCorrectionOffset());
            EXPECT_GT(local.GetCorrectionTime(), 0.0f) << t;
        }
    }
    EXPECT_EQ(local.GetCorrectionTime(), 0.0f);
    EXPECT_EQ(local.GetShownAt(10 * kTick).Row(3), Vector3(4, 0, 2));
    EXPECT_EQ(local.GetShownAt(10 * kTick).Row(2), Vector3(0, 0, 1));

    for (int32_t kind : {2, 3}) {
        NetPoseHistory remote = Started(kind, 5);
        for (int t = 1; t <= 4; ++t) remote.Record(10.0f, 200.0f, At(0, 0, 0), NewTick(t));
        remote.Record(10.0f, 200.0f, At(0, 0, 3), LastReplay(3));
        EXPECT_EQ(remote.GetCorrectionTime(), 0.0f) << kind;
    }
    NetPoseHistory soldier = Started(1, 5);
    for (int t = 1; t <= 4; ++t) soldier.Record(10.0f, 200.0f, At(0, 0, 0), NewTick(t));
    soldier.Record(10.0f, 200.0f, At(0, 0, 3), LastReplay(3));
    EXPECT_FLOAT_EQ(soldier.GetCorrectionTime(), NetPoseHistory::kRemoteCorrection);
    soldier.Record(10.0f, 200.0f, At(0, 0, 3), LastReplay(42));   // no shown time matches
    EXPECT_FLOAT_EQ(soldier.GetCorrectionTime(), NetPoseHistory::kRemoteCorrection);
}

// A correction's rotation: the shown pose turns from the replayed heading
// back to the target's as the correction runs out.
TEST_F(NetPoseHistoryTest, ACorrectionTurnsTheShownPoseBackToTheTarget) {
    NetSetLocalSlot(0, 0);
    NetPoseHistory h = Started(1, 0);
    for (int t = 1; t <= 4; ++t) h.Record(10.0f, 200.0f, TurnedAt(0.0f, 0, 0), NewTick(t));
    h.Record(10.0f, 200.0f, TurnedAt(0.5f, 0, 0), LastReplay(3));
    ASSERT_GT(h.GetCorrectionTime(), 0.0f);
    h.Record(10.0f, 200.0f, TurnedAt(0.5f, 0, 0), NewTick(5));
    const Matrix4& shown = h.GetShownAt(6 * kTick);
    // The shown forward axis lies between the heading shown before and the replayed one.
    const float angle = std::atan2(shown.m[2][0], shown.m[2][2]);
    EXPECT_GT(angle, 0.0f);
    EXPECT_LT(angle, 0.5f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(shown.m[r][c]));
}

// The shown pose by sample time: the first match, its index clamped to the
// poses pushed; no match gives the newest. A non-finite pose is not taken.
TEST_F(NetPoseHistoryTest, TheShownPoseIsFoundBySampleTimeAndNonFinitePosesAreRefused) {
    NetPoseHistory h = Started(2, 5);
    h.Record(10.0f, 200.0f, At(300, 0, 0), NewTick(1));   // snap: two poses pushed
    ASSERT_EQ(h.GetShownCount(), 2);
    EXPECT_EQ(h.GetShownAt(kTick).Row(3), Vector3(0, 0, 0));
    EXPECT_EQ(h.GetShownAt(2 * kTick).Row(3), Vector3(300, 0, 0));
    EXPECT_EQ(h.GetShownAt(0.0f).Row(3), Vector3(0, 0, 0)) << "shown times 3 and 4 are 0: index 2 clamps to 1";
    EXPECT_EQ(h.GetShownAt(77.0f).Row(3), Vector3(300, 0, 0));

    Matrix4 bad = At(1, 0, 0);
    bad.m[3][1] = std::numeric_limits<float>::quiet_NaN();
    h.Record(10.0f, 200.0f, bad, NewTick(2));
    EXPECT_EQ(h.GetShownCount(), 2);
    EXPECT_EQ(h.GetTarget().Row(3), Vector3(300, 0, 0));
    bad.m[3][1] = std::numeric_limits<float>::infinity();
    h.Record(10.0f, 200.0f, bad, LastReplay(1));
    EXPECT_EQ(h.GetCorrectionTime(), 0.0f);
    EXPECT_EQ(GetNetPoseHistory(-1), nullptr);
    EXPECT_EQ(GetNetPoseHistory(64), nullptr);
    EXPECT_NE(GetNetPoseHistory(63), nullptr);
}

// A vehicle's record step: offline and on a one-world participant the
// caller always goes on; a client records the object's pose in the record of
// its net index (none: nothing, and no display work), except on the
// 0.0001 s extra pass; the shown pose is then what the vehicle is drawn at.
TEST_F(NetPoseHistoryTest, AVehiclesRecordStepFeedsItsNetSlotsRecordOnAClient) {
    GameObject vehicle(HashName("tst_hover"));
    vehicle.SetPosition(Vector3(3, 0, 4));
    const Vector3 velocity(1, 0, 0);
    NetCloseShell(1);
    EXPECT_TRUE(NetRecordPose(&vehicle, kTick, 10.0f, 200.0f, &velocity)) << "offline";
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(true);
    EXPECT_TRUE(NetRecordPose(&vehicle, kTick, 10.0f, 200.0f, &velocity)) << "a host with one world";
    EXPECT_EQ(&NetShownPose(&vehicle), &vehicle.GetMatrix());
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    EXPECT_FALSE(NetRecordPose(&vehicle, kTick, 10.0f, 200.0f, &velocity)) << "no net index";

    vehicle.SetInterpolationSlot(12);
    NetPoseHistory* record = GetNetPoseHistory(12);
    record->Init(At(0, 0, 0), -1, 7, GetNetClientSteps().sampleTime);
    EXPECT_TRUE(NetRecordPose(&vehicle, 1e-4f, 10.0f, 200.0f, &velocity)) << "the extra pass";
    EXPECT_EQ(record->GetTarget().Row(3), Vector3(0, 0, 0)) << "the extra pass records nothing";
    // Outside the re-stepping the step flags read as set: a new, last tick.
    EXPECT_TRUE(NetRecordPose(&vehicle, kTick, 10.0f, 200.0f, &velocity));
    EXPECT_EQ(record->GetTarget().Row(3), Vector3(3, 0, 4));
    EXPECT_EQ(&NetShownPose(&vehicle), &record->GetShownAt());
    vehicle.SetInterpolationSlot(-1);
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetCloseShell(1);
}

// The cache: one sample is returned as it is, two blend by the fraction
// (0 the older, 1 the newer); a matrix and a position of one tick share a
// half; the 65th key takes slot 0, whose owner then starts afresh; a step
// back stops at 0; the remote shots' face reads what it fed.
TEST(NetInterpCacheTest, SlotsRoundRobinAndSamplesBlendByTheTickFraction) {
    NetInterpCache cache;
    int32_t first = -1;
    cache.AcquireSlot(first, 0, 1000);
    EXPECT_EQ(first, 0);
    Vector3 out(9, 9, 9);
    cache.GetPosition(first, &out, 0.5f);
    EXPECT_EQ(out, Vector3(9, 9, 9)) << "empty: untouched";
    const Vector3 a(0, 0, 0), b(10, 0, 0);
    cache.PutPosition(first, &a);
    cache.GetPosition(first, &out, 0.5f);
    EXPECT_EQ(out, a);
    cache.PutPosition(first, &b);
    for (float f : {0.0f, 0.25f, 1.0f}) {
        cache.GetPosition(first, &out, f);
        EXPECT_FLOAT_EQ(out.x, 10.0f * f) << f;
    }

    // Matrix, step back, position: both in the same half, the count one up per tick.
    const Matrix4 m0 = TurnedAt(0.0f, 0, 0), m1 = TurnedAt(1.0f, 4, 0);
    int32_t turret = -1;
    cache.AcquireSlot(turret, 1, 77);
    for (const Matrix4* m : {&m0, &m1}) {
        cache.PutMatrix(turret, m);
        cache.StepBack(turret);
        cache.PutPosition(turret, &m->Row(3));
    }
    EXPECT_EQ(cache.GetSampleCount(turret), 2);
    Matrix4 blend;
    cache.GetMatrix(turret, &blend, 0.5f);
    EXPECT_NEAR(std::atan2(blend.m[2][0], blend.m[2][2]), 0.5f, 1e-4f);
    EXPECT_NEAR(blend.m[3][0], 2.0f, 1e-5f);
    EXPECT_EQ(blend.m[0][3], 0.0f);
    EXPECT_EQ(blend.m[3][3], 1.0f);
    cache.StepBack(turret);
    cache.StepBack(turret);
    cache.StepBack(turret);
    EXPECT_EQ(cache.GetSampleCount(turret), 0) << "a step back stops at 0";

    // 62 more keys fill the slots; the 65th key takes slot 0 from its owner.
    for (uint32_t key = 1; key <= 62; ++key) {
        int32_t s = -1;
        cache.AcquireSlot(s, 0, key);
    }
    int32_t taker = -1;
    cache.AcquireSlot(taker, 0, 5000);
    EXPECT_EQ(taker, 0);
    int32_t owner = first;
    cache.AcquireSlot(owner, 0, 1000);
    EXPECT_EQ(owner, 1);
    EXPECT_EQ(cache.GetSampleCount(owner), 0);
    const Vector3 bad(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    cache.PutPosition(owner, &bad);
    EXPECT_EQ(cache.GetSampleCount(owner), 0) << "a non-finite sample is not stored";
    cache.PutPosition(-1, &a);
    cache.GetPosition(-1, &out, 0.5f);

    // The game's face: bullets feed a slot and read it back blended.
    SetNetTickFraction(1.0f);
    int32_t slot = NetFeedSmoothing(-1, 4242, Vector3(1, 2, 3));
    slot = NetFeedSmoothing(slot, 4242, Vector3(3, 2, 1));
    Vector3 smoothed;
    ASSERT_TRUE(NetSmoothedPosition(slot, 4242, &smoothed));
    EXPECT_EQ(smoothed, Vector3(3, 2, 1));
    EXPECT_FALSE(NetSmoothedPosition(slot, 4343, &smoothed)) << "another shot's slot";
    EXPECT_FALSE(NetSmoothedPosition(-1, 4242, &smoothed));
    SetNetTickFraction(0.0f);
}

}  // namespace
