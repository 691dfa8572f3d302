// Red3DModelAnimator: one looping animation from its banks, a queued one
// taking over at the loop's end with a 0.3 s cross-fade, and nothing kept of
// the banks once they are emptied.
#include <gtest/gtest.h>

#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/Red3DModelAnimator.h"
#include "base/AnimationChunkWriter.h"
#include "base/NameHash.h"
#include "support/AnimationBankFixture.h"

namespace {

using W = AnimationChunkWriter;

const uint32_t kRoot = HashNameCrc("root");
const uint32_t kArm = HashNameCrc("arm");

// The arm stands at x = `x` for the whole animation.
W::Animation Holding(const char* name, uint16_t frames, float x) {
    W::Animation a = StillAnimation(name, frames, {kRoot, kArm});
    a.channels[1].position = Vector3(x, 0, 0);
    return a;
}

class Red3DModelAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearAnimationTable();
        using J = W::Joint;
        ASSERT_TRUE(LoadTestSkeletonBank("tst_trooper", {J{kRoot, 0, {}, {}}, J{kArm, kRoot, {}, {5, 5, 5}}}));
        ASSERT_TRUE(LoadTestAnimationBank("tst_trooper", {Holding("idle", 31, 0.0f)}));
        // A second bank holds the wave; a bank never loaded is skipped.
        ASSERT_TRUE(LoadTestAnimationBank("tst_shell", {Holding("wave", 16, 1.0f)}));
    }
    void TearDown() override { ClearAnimationTable(); }

    static float ArmX(Red3DModelAnimator& a) {
        const Matrix4* arm = a.Compute()->Find(kArm);
        return arm != nullptr ? arm->m[3][0] : -99.0f;
    }
};

TEST_F(Red3DModelAnimatorTest, AQueuedAnimationTakesOverAtTheLoopsEndAndCrossFades) {
    Red3DModelAnimator a;
    EXPECT_STREQ(a.GetTypeName(), "Red3DModelAnimator");
    EXPECT_TRUE(a.IsKindOf(HashName("Red3DModelAnimator")));
    a.SetBank(0, HashName("tst_trooper"));
    a.SetBank(1, HashName("tst_missing"));
    a.SetBank(2, HashName("tst_shell"));
    EXPECT_NE(a.FindAnimation(HashNameCrc("wave")), nullptr);
    a.SetTime(0.0f);
    a.SetAnimation(HashNameCrc("idle"));
    EXPECT_FLOAT_EQ(a.GetLength(), 31.0f / 30.0f);
    EXPECT_EQ(a.GetTable().GetCount(), 2);
    EXPECT_FLOAT_EQ(ArmX(a), 0.0f);

    a.QueueAnimation(HashNameCrc("wave"));
    a.Advance(1.0f);   // still in the first loop
    EXPECT_EQ(a.GetAnimation(), HashNameCrc("idle"));
    EXPECT_FLOAT_EQ(ArmX(a), 0.0f);
    // Past the loop's end: the wave is current, the pose fades to it over 0.3 s.
    a.Advance(0.1f);
    EXPECT_EQ(a.GetAnimation(), HashNameCrc("wave"));
    EXPECT_EQ(a.GetQueuedAnimation(), 0u);
    EXPECT_FLOAT_EQ(a.GetLength(), 16.0f / 30.0f);
    EXPECT_NEAR(ArmX(a), 1.0f / 3.0f, 1e-5f);   // 0.1 s of 0.3
    a.Advance(0.1f);
    EXPECT_NEAR(ArmX(a), 1.0f / 3.0f + (2.0f / 3.0f) * (2.0f / 3.0f), 1e-5f);   // 0.2 s: two thirds of the rest
    a.Advance(0.15f);
    EXPECT_FLOAT_EQ(ArmX(a), 1.0f);   // past 0.3 s: the fade is over
    EXPECT_EQ(a.GetBlendDuration(), 0.0f);
}

TEST_F(Red3DModelAnimatorTest, ANegativeTimeStartsAtTheRenderersFrameAndNothingIsKeptOfEmptiedBanks) {
    const int live = Red3DModelAnimator::GetLiveCount();
    auto* a = new Red3DModelAnimator;
    EXPECT_EQ(Red3DModelAnimator::GetLiveCount(), live + 1);
    a->SetBank(0, HashName("tst_trooper"));
    a->SetAnimation(HashNameCrc("idle"));   // time -1: positioned from the renderer's frame number while negative
    EXPECT_FLOAT_EQ(ArmX(*a), 0.0f);
    EXPECT_EQ(a->GetTable().GetCount(), 2);

    ClearAnimationTable();   // the level goes: the animator drops its skeleton, animation and table
    EXPECT_EQ(a->GetTable().GetCount(), 0);
    EXPECT_EQ(a->Compute()->Find(kArm), nullptr);
    a->Advance(0.5f);
    // The next level's banks are found again.
    using J = W::Joint;
    ASSERT_TRUE(LoadTestSkeletonBank("tst_trooper", {J{kRoot, 0, {}, {}}, J{kArm, kRoot, {}, {5, 5, 5}}}));
    ASSERT_TRUE(LoadTestAnimationBank("tst_trooper", {Holding("idle", 31, 2.0f)}));
    a->Unbind();
    EXPECT_EQ(a->GetAnimation(), 0u);
    a->SetAnimation(HashNameCrc("idle"));
    EXPECT_FLOAT_EQ(ArmX(*a), 2.0f);
    delete a;
    EXPECT_EQ(Red3DModelAnimator::GetLiveCount(), live);
}

}  // namespace
