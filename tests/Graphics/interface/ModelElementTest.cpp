// Model elements drawn by the 2D pass into the recording model stand-in:
// depth and the scaled-space factor, the spin, lazy look-up, render flags
// and an attached element in step with its parent or one frame behind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/interface/Red3DModelElement.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/scene/Red3DModelAnimator.h"
#include "base/NameHash.h"

namespace {

class ModelElements : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        RedInterface::Screen().SetScreenSize(1280, 960);
        group_.SetAnchor(0.5f, 0.5f);
        RedInterface::Screen().AddGroup(&group_);
        Matrix4 hand = Matrix4::Identity();
        hand.m[3][0] = 5.0f;
        soldier_.AddBone(HashNameCrc("hand"), 0, hand);
        for (RedModel* m : {&soldier_, &weapon_}) RedModel::Register(m);
    }
    void TearDown() override {
        RedInterface::Screen().RemoveGroup(&group_);
        for (RedModel* m : {&soldier_, &weapon_}) RedModel::Unregister(m);
        RenderDeviceFixture::TearDown();
    }
    void Frame() { RedInterface::Screen().Render(); }
    RedScreenGroupElement group_;
    RedModel soldier_{HashName("tst_trooper")};
    RedModel weapon_{HashName("tst_rifle")};
};

TEST_F(ModelElements, DepthBringsTheModelCloserAtTheSameScreenPlace) {
    Red3DModelElementLite near, far;
    near.SetModelByName("tst_trooper");
    near.SetPositionXY(100, 50);
    group_.AddChild(&near);
    Frame();
    ASSERT_EQ(soldier_.GetDrawCount(), 1u);
    const Matrix4 a = soldier_.GetLastDraw().world;
    EXPECT_EQ(soldier_.GetLastDraw().flags, Red3DModelElementLite::kRenderFlagsLit);
    group_.RemoveChild(&near);
    far.SetModelByName("tst_trooper");
    far.SetDepth(1.0f);
    far.SetPositionXY(100, 50);
    group_.AddChild(&far);
    Frame();
    const Matrix4 b = soldier_.GetLastDraw().world;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.m[3][i], 100.0f * a.m[3][i], 1e-2f) << i;
    EXPECT_EQ(a.m[0][0], b.m[0][0]);   // the same axes: the model shows 100 times larger
    EXPECT_EQ(a.m[1][1], 1.0f);        // up is up on screen: the pass's y is turned back
    // Same screen position: x / z the same at both depths.
    EXPECT_NEAR(a.m[3][0] / a.m[3][2], b.m[3][0] / b.m[3][2], 1e-5f);
    group_.RemoveChild(&far);
}

TEST_F(ModelElements, ScaledSpaceOn1280PixelsScalesByHalfTheDepth) {
    RedScreenGroupElement scaled;
    scaled.SetScreenFlags(RedScreenGroupElement::kScaledSpace);
    RedInterface::Screen().AddGroup(&scaled);
    Red3DModelElementLite e;
    e.SetModelByName("tst_trooper");
    scaled.AddChild(&e);
    Frame();
    const float d = 1280.0f / (std::sqrt(3.0f) * 0.6666667f);   // the pixel depth of this surface
    // The scaled-space base lies at 0.5 d; the element's factor is 0.01 x 0.5.
    EXPECT_NEAR(soldier_.GetLastDraw().world.m[3][2], -0.5f * d * 0.005f, 1e-3f);
    RedInterface::Screen().RemoveGroup(&scaled);
}

TEST_F(ModelElements, SpinTurns120DegreesIn60Draws) {
    Red3DModelElement e;
    e.SetModelByName("tst_trooper");
    e.SetSpinRate(2.0f);
    group_.AddChild(&e);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(e.GetSpinAngle(), 120.0f, 1e-3f);
    Frame();   // drawn at 120 degrees about y
    const Matrix4& w = soldier_.GetLastDraw().world;
    EXPECT_NEAR(w.m[0][0], std::cos(120.0f * 0.017453292f), 1e-4f);
    EXPECT_EQ(soldier_.GetLastDraw().flags, Red3DModelElementLite::kRenderFlagsUnlit);   // a full element starts unlit
    e.SetSpinRate(300.0f);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_GE(e.GetSpinAngle(), 0.0f);
    EXPECT_LT(e.GetSpinAngle(), 360.0f);
    group_.RemoveChild(&e);
}

TEST_F(ModelElements, NaNDepthOrScaleDrawsNothingAndAnUnknownModelIsRetried) {
    Red3DModelElement e;
    e.SetModelByName("tst_later");
    EXPECT_TRUE(e.IsLookupPending());
    group_.AddChild(&e);
    Frame();
    RedModel later(HashName("tst_later"));
    RedModel::Register(&later);
    Frame();
    EXPECT_EQ(later.GetDrawCount(), 1u);
    EXPECT_FALSE(e.IsLookupPending());
    e.SetScale(std::numeric_limits<float>::quiet_NaN());
    Frame();
    e.SetScale(1.0f);
    e.SetDepth(std::numeric_limits<float>::quiet_NaN());
    Frame();
    EXPECT_EQ(later.GetDrawCount(), 1u);
    RedModel::Unregister(&later);
    group_.RemoveChild(&e);
}

TEST_F(ModelElements, AnAttachedWeaponIsInStepAfterItsSoldierAndAFrameLateBefore) {
    Red3DModelElement soldier, weapon;
    soldier.SetModelByName("tst_trooper");
    weapon.SetModelByName("tst_rifle");
    soldier.Attach(&weapon, HashNameCrc("hand"));
    EXPECT_NE(weapon.GetAttachFlags() & Red3DModelElement::kAttached, 0);
    group_.AddChild(&soldier);
    group_.AddChild(&weapon);   // after the soldier
    soldier.SetPositionXY(10, 0);
    Frame();
    ASSERT_EQ(weapon_.GetDrawCount(), 1u);
    const float handX = soldier_.GetLastDraw().world.m[3][0] + 5.0f;
    EXPECT_NEAR(weapon_.GetLastDraw().world.m[3][0], handX, 1e-4f);
    EXPECT_EQ(weapon_.GetLastDraw().boneCount, -1);   // drawn without a pose table

    // Before the soldier: the weapon shows the matrices of the frame before.
    group_.RemoveChild(&weapon);
    weapon.SetZOrder(200);
    group_.AddChild(&weapon);
    soldier.SetPositionXY(40, 0);
    Frame();
    EXPECT_NEAR(weapon_.GetLastDraw().world.m[3][0], handX, 1e-4f);
    Frame();
    EXPECT_NEAR(weapon_.GetLastDraw().world.m[3][0], soldier_.GetLastDraw().world.m[3][0] + 5.0f, 1e-4f);

    // A weapon whose soldier has not drawn yet draws nothing.
    Red3DModelElement lone;
    lone.SetModelByName("tst_rifle");
    soldier.Attach(&lone, HashNameCrc("hand"));
    EXPECT_EQ(weapon.GetAttachFlags() & Red3DModelElement::kAttached, 0);
    const uint32_t before = weapon_.GetDrawCount();
    RedInterfaceElement::RenderElement(&lone, Matrix4::Identity(), 0xFFFFFFFFu);
    EXPECT_EQ(weapon_.GetDrawCount(), before);
    group_.RemoveChild(&soldier);
    group_.RemoveChild(&weapon);
}

TEST_F(ModelElements, TheCentreBoneMovesThePlacementAndAnAnimatorIsMadeOnce) {
    Red3DModelElementLite e;
    e.SetModelByName("tst_trooper");
    e.SetDepth(1.0f);
    group_.AddChild(&e);
    Frame();
    const float x = soldier_.GetLastDraw().world.m[3][0];
    e.SetCentreBone("hand");
    Frame();
    EXPECT_NEAR(soldier_.GetLastDraw().world.m[3][0], x + 5.0f, 1e-4f);
    EXPECT_EQ(soldier_.GetLastDraw().boneCount, 1);   // the model's own bones
    group_.RemoveChild(&e);
    Red3DModelElement full;
    Red3DModelAnimator* a = full.CreateAnimator();
    EXPECT_EQ(full.CreateAnimator(), a);
    EXPECT_STREQ(a->GetTypeName(), "Red3DModelAnimator");
}

}  // namespace
