// The interface soldier animator: two halves laid on one pose through the
// soldier body masks, a new pair fading in from the pose before, a queued
// pair taking over at the end of the cycle, and a negative time starting both
// halves on the renderer's frame.
#include <gtest/gtest.h>

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Source/soldier/IFaceSoldierAnimator.h"
#include "base/AnimationChunkWriter.h"
#include "base/NameHash.h"
#include "support/AnimationBankFixture.h"

namespace {

using W = AnimationChunkWriter;

const uint32_t kRoot = HashNameCrc("root");
const uint32_t kPelvis = 0x16E27226u;   // a joint of the lower body
const uint32_t kArm = 0x2B960099u;     // a joint of the upper body that takes animated positions

// The arm at x = `arm`, the pelvis at x = `pelvis`; `stepping`: both at x = frame instead.
W::Animation Pose(const char* name, uint16_t frames, float arm, float pelvis, bool stepping = false) {
    W::Animation a = StillAnimation(name, frames, {kRoot, kPelvis, kArm});
    a.channels[1].position = Vector3(pelvis, 0, 0);
    a.channels[2].position = Vector3(arm, 0, 0);
    if (stepping)
        for (int c = 1; c <= 2; ++c)
            for (uint16_t f = 0; f < frames; ++f) a.channels[c].positions.push_back(Vector3(f, 0, 0));
    return a;
}

class IFaceSoldierAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearAnimationTable();
        using J = W::Joint;
        ASSERT_TRUE(LoadTestSkeletonBank("tst_trooper", {J{kRoot, 0, {}, {}}, J{kPelvis, kRoot, {}, {0, 1, 0}},
                                                         J{kArm, kPelvis, {}, {0, 0.5f, 0}}}));
        ASSERT_TRUE(LoadTestAnimationBank("tst_trooper", {Pose("idle", 31, 0, 0), Pose("wave", 31, 1, 5),
                                                          Pose("walk", 16, 7, 2), Pose("count", 12, 0, 0, true)}));
        plain_.SetBank(0, HashName("tst_trooper"));
        plain_.SetLooping(false);
    }
    void TearDown() override { ClearAnimationTable(); }

    // Arm and pelvis x in the pose (bone matrices relative to their parents' frames: arm x adds the pelvis').
    static void Positions(IFaceSoldierAnimator& a, float* arm, float* pelvis) {
        const BoneMatrixTable* t = a.Compute();
        const Matrix4* p = t->Find(kPelvis);
        const Matrix4* m = t->Find(kArm);
        *pelvis = p != nullptr ? p->m[3][0] : -99.0f;
        *arm = m != nullptr && p != nullptr ? m->m[3][0] - p->m[3][0] : -99.0f;
    }

    Red3DModelAnimator plain_;
};

TEST_F(IFaceSoldierAnimatorTest, TakesTheBanksAndFadesANewPairInOnBothHalves) {
    IFaceSoldierAnimator a(&plain_);
    EXPECT_TRUE(a.IsKindOf(HashName("Red3DModelAnimator")));
    EXPECT_TRUE(a.IsKindOf(IFaceSoldierAnimator::kTypeId));
    EXPECT_FALSE(plain_.IsKindOf(IFaceSoldierAnimator::kTypeId));
    EXPECT_EQ(a.GetBank(0), HashName("tst_trooper"));
    EXPECT_FALSE(a.IsLooping());
    a.SetTime(0.0f);
    a.SetAnimation(0.0f, HashNameCrc("wave"), HashNameCrc("walk"));
    EXPECT_NE(a.GetUpperMask() & 4u, 0u);   // the arm: upper
    EXPECT_NE(a.GetLowerMask() & 2u, 0u);   // the pelvis: lower
    float arm = 0, pelvis = 0;
    Positions(a, &arm, &pelvis);
    EXPECT_FLOAT_EQ(arm, 1.0f);      // the upper half's
    EXPECT_FLOAT_EQ(pelvis, 2.0f);   // the lower half's
    // The idle pair over 0.5 s: halfway at 0.25 s on both halves, whole after.
    a.SetAnimation(0.5f, HashNameCrc("idle"), HashNameCrc("idle"));
    EXPECT_EQ(a.GetQueuedUpperAnimation(), 0u);
    a.Advance(0.25f);
    Positions(a, &arm, &pelvis);
    EXPECT_NEAR(arm, 0.5f, 1e-4f);
    EXPECT_NEAR(pelvis, 1.0f, 1e-4f);
    a.Advance(0.3f);
    Positions(a, &arm, &pelvis);
    EXPECT_FLOAT_EQ(arm, 0.0f);
    EXPECT_FLOAT_EQ(pelvis, 0.0f);
    EXPECT_EQ(a.GetBlendDuration(), 0.0f);
}

TEST_F(IFaceSoldierAnimatorTest, AQueuedPairTakesOverAtTheCyclesEndWithAShortFade) {
    IFaceSoldierAnimator a(&plain_);
    a.SetTime(0.0f);
    a.SetAnimation(0.0f, HashNameCrc("idle"), HashNameCrc("idle"));
    a.QueueAnimation(HashNameCrc("wave"), HashNameCrc("walk"));
    a.Advance(1.0f);   // 31 frames: still in the cycle
    EXPECT_EQ(a.GetUpperAnimation(), HashNameCrc("idle"));
    float arm = 0, pelvis = 0;
    Positions(a, &arm, &pelvis);
    EXPECT_FLOAT_EQ(arm, 0.0f);
    a.Advance(0.1f);   // past the end: the pair takes over, though the animation does not loop
    EXPECT_EQ(a.GetUpperAnimation(), HashNameCrc("wave"));
    EXPECT_EQ(a.GetLowerAnimation(), HashNameCrc("walk"));
    EXPECT_EQ(a.GetQueuedUpperAnimation(), 0u);
    EXPECT_EQ(a.GetQueuedLowerAnimation(), 0u);
    EXPECT_FLOAT_EQ(a.GetBlendDuration(), 0.3f);
    Positions(a, &arm, &pelvis);
    EXPECT_NEAR(arm, 1.0f / 3.0f, 1e-4f);      // 0.1 s of 0.3
    EXPECT_NEAR(pelvis, 2.0f / 3.0f, 1e-4f);
    a.Advance(0.25f);
    Positions(a, &arm, &pelvis);
    EXPECT_FLOAT_EQ(arm, 1.0f);
    EXPECT_FLOAT_EQ(pelvis, 2.0f);
}

TEST_F(IFaceSoldierAnimatorTest, ANegativeTimeStartsBothHalvesOnTheRenderersFrame) {
    IFaceSoldierAnimator a(&plain_);
    a.SetAnimation(0.0f, HashNameCrc("count"), HashNameCrc("count"));   // time -1
    float arm = 0, pelvis = 0;
    Positions(a, &arm, &pelvis);
    const float frame = static_cast<float>(GetFrameNumber() % 12);
    EXPECT_FLOAT_EQ(pelvis, frame);
    EXPECT_FLOAT_EQ(arm, frame);   // the upper half on the same frame
}

}  // namespace
