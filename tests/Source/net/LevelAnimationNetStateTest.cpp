// The level animations' network state: the host's groups written into a bit
// stream and read back into a client's copy of the same level, and the bit
// count of the quantised slot times.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Source/collision/CollisionObject.h"
#include "Source/net/BitStream.h"
#include "Source/net/LevelAnimationNetState.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/world/LevelAnimations.h"
#include "Source/world/PAAnimation.h"
#include "Source/world/PAAnimationGroup.h"
#include "Source/world/PAManager.h"
#include "Source/world/PAManagerInterpolator.h"
#include "base/NameHash.h"

namespace {

class Placed : public CollisionObject {
public:
    Placed() : CollisionObject(0, nullptr, nullptr, nullptr) {}
    const Vector3& GetPosition() const override { return *reinterpret_cast<const Vector3*>(&matrix.m[3][0]); }
    const Matrix4& GetMatrix() const override { return matrix; }
    void SetMatrix(const Matrix4& m) override { matrix = m; }
    Matrix4 matrix = Matrix4::Identity();
};

TEST(LevelAnimationNetState, TimeBitsAreTheSmallestHoldingTenthsOfTheDuration) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float duration;
        int bits;
    } cases[] = {{4.0f, 7}, {1.0f, 5}, {0.8f, 4}, {0.05f, 1}, {0.0f, 1}, {-3.0f, 1}, {nan, 1}, {1e9f, 32},
                 {std::numeric_limits<float>::infinity(), 1}};
    for (const auto& c : cases) EXPECT_EQ(LevelAnimationTimeBits(c.duration), c.bits) << c.duration;
}

class LevelAnimationNetStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetResetTransport(false);
        PAAnimation::Add(HashName("rise"), 4.0f, true, false);
        PAAnimation::Add(HashName("creep"), 2.0f, true, true);
        PAAnimationGroup* a = PAAnimationGroup::Add(HashName("lift"), 0);
        a->AddSlot(HashName("rise"), HashName("lift1"));
        a->AddSlot(HashName("creep"), HashName("lift2"));
        a->AddSlot(HashName("rise"), HashName("absent"));
        PAAnimationGroup::Add(HashName("door"), 0)->AddSlot(HashName("rise"), HashName("door1"));
        BindAnimatedObject(HashName("lift1"), &lift1, lift1.matrix);
        BindAnimatedObject(HashName("lift2"), &lift2, lift2.matrix);
        BindAnimatedObject(HashName("door1"), &door1, door1.matrix);
    }
    void TearDown() override {
        stream.FreePackets();
        ClearLevelAnimations();
    }
    BitStream stream;
    Placed lift1, lift2, door1;
};

TEST_F(LevelAnimationNetStateTest, TheClientTakesThePlayingFlagsTimesAndRelativeMatricesOfTheHost) {
    PAAnimationGroup* lift = PAAnimationGroup::Find(HashName("lift"));
    PAAnimationGroup* door = PAAnimationGroup::Find(HashName("door"));
    lift->Play();
    lift->SetSlotTime(0, 2.5f);
    lift->SetSlotTime(1, 7.0f);   // a relative time runs on unreduced: sent as the duration
    door->SetSlotTime(0, 3.0f);   // not playing: not sent
    lift2.matrix.m[3][2] = 12.5f;
    stream.BeginWrite();
    WriteLevelAnimationState(stream);
    stream.EndWrite();

    // The client's copy: other flags, times and places.
    lift->Pause();
    door->Play();
    lift->SetSlotTime(0, 0.0f);
    lift->SetSlotTime(1, 0.0f);
    door->SetSlotTime(0, 1.0f);
    lift2.matrix = Matrix4::Identity();
    stream.BeginRead();
    ReadLevelAnimationState(stream);
    EXPECT_TRUE(lift->IsPlaying());
    EXPECT_FALSE(door->IsPlaying());
    EXPECT_NEAR(lift->GetSlotTime(0), 2.5f, 4.0f / 127.0f);
    EXPECT_FLOAT_EQ(lift->GetSlotTime(1), 2.0f);
    EXPECT_EQ(door->GetSlotTime(0), 1.0f);
    EXPECT_EQ(lift2.matrix.m[3][2], 12.5f) << "the relative animation's object";
    EXPECT_EQ(lift1.matrix.m[3][2], 0.0f);
}

TEST_F(LevelAnimationNetStateTest, AMatrixNotWhollyFiniteIsSkipped) {
    PAAnimationGroup::Find(HashName("lift"))->Play();
    lift2.matrix.m[1][1] = std::numeric_limits<float>::infinity();
    stream.BeginWrite();
    WriteLevelAnimationState(stream);
    stream.EndWrite();
    lift2.matrix = Matrix4::Identity();
    lift2.matrix.m[3][0] = 4.0f;
    stream.BeginRead();
    ReadLevelAnimationState(stream);
    EXPECT_EQ(lift2.matrix.m[3][0], 4.0f);
    EXPECT_EQ(lift2.matrix.m[1][1], 1.0f);
}

// A listening host's client-side view has its own copy of the playing flags
// and of the slots' objects and times; the host's copy waits unchanged.
TEST_F(LevelAnimationNetStateTest, TheClientViewOfAHostDrivesItsOwnCopiesOfTheObjects) {
    const bool single = IsSingleWorldNet();
    SetSingleWorldNet(false);
    SetNetGameActive(true);   // a listening host of a network game keeps the two worlds
    SetNetGamePending(true);
    NetSetAmHost(true);
    PAAnimationGroup* lift = PAAnimationGroup::Find(HashName("lift"));
    lift->Play();
    lift->SetSlotTime(0, 1.0f);
    Placed view1;
    NetBeginClientView();
    EXPECT_FALSE(lift->IsPlaying());
    EXPECT_EQ(lift->GetSlot(0)->bound, nullptr);
    RebindAnimatedObject(HashName("lift1"), &view1);   // the replicated copy of lift1
    lift->Play();
    PAAnimationGroup::RunAll(0.5f);
    EXPECT_NEAR(lift->GetSlotTime(0), 0.5f, 1e-6f);
    NetEndClientView();
    EXPECT_TRUE(lift->IsPlaying());
    EXPECT_EQ(lift->GetSlot(0)->bound, &lift1);
    EXPECT_EQ(lift->GetSlotTime(0), 1.0f);
    // An object going is dropped from both copies.
    UnbindAnimatedObject(&view1);
    NetBeginClientView();
    EXPECT_EQ(lift->GetSlot(0)->bound, nullptr);
    EXPECT_NEAR(lift->GetSlotTime(0), 0.5f, 1e-6f);
    NetEndClientView();
    NetSetAmHost(false);
    SetNetGamePending(false);
    SetNetGameActive(false);
    SetSingleWorldNet(single);
}

// A client's animations follow the network clock: the interpolator steps them by the ticks (and the tick
// fraction) gone since its last run, in the manager's place, and takes the host's times from the game-state
// block at its next run before stepping on from there.
TEST_F(LevelAnimationNetStateTest, AClientsInterpolatorStepsByTheNetworkClockAfterTheHostsCorrections) {
    PAAnimation::Add(HashName("once"), 1.0f, false, false);
    PAAnimationGroup::Add(HashName("gate"), 0)->AddSlot(HashName("once"), HashName("door1"));
    PAAnimationGroup* lift = PAAnimationGroup::Find(HashName("lift"));
    PAAnimationGroup* gate = PAAnimationGroup::Find(HashName("gate"));
    lift->Play();
    gate->Play();
    lift->SetSlotTime(0, 1.0f);
    gate->SetSlotTime(0, 1.0f);   // at its end
    const float tick = GetNetTickLength();
    ASSERT_GT(tick, 0.0f);
    SetNetHostTick(100);
    SetNetTickFraction(0.0f);
    PAManagerInterpolator& task = PAManagerInterpolator::Instance();
    task.Begin();
    task.Run(0.25f);   // the first run only reads the clock
    EXPECT_FLOAT_EQ(lift->GetSlotTime(0), 1.0f);
    SetNetHostTick(102);
    SetNetTickFraction(0.5f);
    task.Run(0.25f);
    EXPECT_NEAR(lift->GetSlotTime(0), 1.0f + 2.5f * tick, 1e-5f) << "two and a half ticks, not the frame's step";
    PAManager manager;
    manager.Run(0.5f);
    EXPECT_NEAR(lift->GetSlotTime(0), 1.0f + 2.5f * tick, 1e-5f) << "the manager leaves the groups to it";

    // The host's block: the lift at 3 s (near the end of its 4 s loop), the gate rewound to 0.25.
    const float before = lift->GetSlotTime(0);
    lift->SetSlotTime(0, 3.0f);
    gate->SetSlotTime(0, 0.25f);
    stream.BeginWrite();
    WriteLevelAnimationState(stream);
    stream.EndWrite();
    lift->SetSlotTime(0, before);
    gate->SetSlotTime(0, 1.0f);
    stream.BeginRead();
    ReadLevelAnimationState(stream);
    EXPECT_FLOAT_EQ(lift->GetSlotTime(0), before) << "taken at the interpolator's next run";
    SetNetHostTick(103);
    SetNetTickFraction(0.5f);
    task.Run(0.25f);
    EXPECT_NEAR(lift->GetSlotTime(0), 3.0f + tick, 4.0f / 127.0f + 1e-5f);
    EXPECT_FLOAT_EQ(gate->GetSlotTime(0), 1.0f) << "a non-looping animation at its end stays there on a client";

    // A clock that went back steps nothing.
    SetNetHostTick(50);
    const float held = lift->GetSlotTime(0);
    task.Run(0.25f);
    EXPECT_FLOAT_EQ(lift->GetSlotTime(0), held);
    task.End();
    manager.Run(0.5f);
    EXPECT_NEAR(lift->GetSlotTime(0), held + 0.5f, 1e-5f) << "without the interpolator the manager steps again";
    SetNetTickFraction(0.0f);
    SetNetHostTick(0);
}

}  // namespace
