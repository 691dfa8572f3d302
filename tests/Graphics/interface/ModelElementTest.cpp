// Model elements drawn by the 2D pass on the recording device: depth and the
// scaled-space factor, the spin, lazy look-up, render flags and an attached
// element in step with its parent or one frame behind. Interface models draw
// at once (draw flag 0x200); a draw callback records each model's draws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/PC/pcShaderSegment.h"
#include "Graphics/interface/Red3DModelElement.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/scene/Red3DModelAnimator.h"
#include "base/ChunkWriter.h"
#include "base/ModelChunkWriter.h"
#include "base/NameHash.h"
#include "support/TestRedModels.h"

namespace {

using MW = ModelChunkWriter;

// The last draw of a model: its first segment's record; its second segment
// follows the bone "hand" when the draw has a bone table.
struct ModelDraws {
    uint32_t count = 0;
    Matrix4 world;
    uint32_t flags = 0;
    Matrix4 handSegmentWorld;
    bool WithBoneTable() const { return handSegmentWorld.m[3][0] != world.m[3][0]; }
};
std::map<const pcRedPrimitive*, std::pair<ModelDraws*, int>> s_segments;

void RecordDraw(DrawRecord* r, uint32_t, uint32_t pass) {
    const auto it = s_segments.find(r->primitive);
    if (pass != 0 || it == s_segments.end()) return;
    ModelDraws& d = *it->second.first;
    if (it->second.second == 0) {
        ++d.count;
        d.world = *r->world;
        d.flags = r->flags;
        d.handSegmentWorld = *r->world;
    } else {
        d.handSegmentWorld = *r->world;
    }
}

// A quad model of one segment, and a second one that follows "hand" (skeleton: root, hand at x + 5).
RedModel* LoadQuadModel(const char* name, ModelDraws* draws) {
    ChunkWriter w;
    w.Begin("ucfb");
    MW::WriteSkeleton(w, {name, {{"root", "", MW::kIdentity}, {"hand", "root", {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0}}}});
    MW::Model m;
    m.name = name;
    m.boundsBox[0] = m.boundsBox[1] = m.boundsBox[2] = -1;
    m.boundsBox[3] = m.boundsBox[4] = m.boundsBox[5] = 1;
    for (int s = 0; s < 2; ++s) {
        MW::Segment g;
        g.vertexCount = 4;
        g.primitiveCount = 2;
        g.material.flags = 1;
        std::vector<MW::Vertex> v(4);
        for (int i = 0; i < 4; ++i) {
            v[i].position[0] = float(i & 1);
            v[i].position[1] = float(i >> 1);
        }
        g.vertexBuffers.push_back(MW::PackVertices(MW::kLayoutPositionNormalUv, v));
        g.indices = {0, 1, 2, 2, 1, 3};
        if (s == 1) g.boneName = "hand";
        m.segments.push_back(g);
    }
    MW::WriteModel(w, m);
    w.End();
    RedModel* model = LoadTestLevelModels(w.Bytes());
    if (model != nullptr)
        for (uint32_t s = 0; s < model->GetSegmentCount(); ++s)
            s_segments[static_cast<pcShaderSegment*>(model->GetSegment(s))->GetPrimitive()] = {draws, int(s)};
    return model;
}

class ModelElements : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        SetDrawPassCallback(&RecordDraw);
        RedInterface::Screen().SetScreenSize(1280, 960);
        group_.SetAnchor(0.5f, 0.5f);
        RedInterface::Screen().AddGroup(&group_);
        ASSERT_NE(LoadQuadModel("tst_trooper", &soldier_), nullptr);
        ASSERT_NE(LoadQuadModel("tst_rifle", &weapon_), nullptr);
    }
    void TearDown() override {
        RedInterface::Screen().RemoveGroup(&group_);
        SetDrawPassCallback(&DrawPassFixedFunction);
        ClearModelTable();
        s_segments.clear();
        RenderDeviceFixture::TearDown();
    }
    void Frame() {
        BeginScene();
        RedInterface::Screen().Render();
        EndScene();
    }
    // The element's flags as the model hands them on (the render flags it gave, lit or not).
    static uint32_t ElementFlags(const ModelDraws& d) { return d.flags & Red3DModelElementLite::kRenderFlagsUnlit; }

    RedScreenGroupElement group_;
    ModelDraws soldier_, weapon_;
};

TEST_F(ModelElements, DepthBringsTheModelCloserAtTheSameScreenPlace) {
    Red3DModelElementLite near, far;
    near.SetModelByName("tst_trooper");
    near.SetPositionXY(100, 50);
    group_.AddChild(&near);
    Frame();
    ASSERT_EQ(soldier_.count, 1u);
    const Matrix4 a = soldier_.world;
    EXPECT_EQ(ElementFlags(soldier_), Red3DModelElementLite::kRenderFlagsLit);
    group_.RemoveChild(&near);
    far.SetModelByName("tst_trooper");
    far.SetDepth(1.0f);
    far.SetPositionXY(100, 50);
    group_.AddChild(&far);
    Frame();
    const Matrix4 b = soldier_.world;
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
    EXPECT_NEAR(soldier_.world.m[3][2], -0.5f * d * 0.005f, 1e-3f);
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
    const Matrix4& w = soldier_.world;
    EXPECT_NEAR(w.m[0][0], std::cos(120.0f * 0.017453292f), 1e-4f);
    EXPECT_EQ(ElementFlags(soldier_), Red3DModelElementLite::kRenderFlagsUnlit);   // a full element starts unlit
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
    ModelDraws later;
    ASSERT_NE(LoadQuadModel("tst_later", &later), nullptr);
    Frame();
    EXPECT_EQ(later.count, 1u);
    EXPECT_FALSE(e.IsLookupPending());
    e.SetScale(std::numeric_limits<float>::quiet_NaN());
    Frame();
    e.SetScale(1.0f);
    e.SetDepth(std::numeric_limits<float>::quiet_NaN());
    Frame();
    EXPECT_EQ(later.count, 1u);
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
    ASSERT_EQ(weapon_.count, 1u);
    const float handX = soldier_.world.m[3][0] + 5.0f;
    EXPECT_NEAR(weapon_.world.m[3][0], handX, 1e-4f);
    EXPECT_FALSE(weapon_.WithBoneTable());   // drawn without a pose table

    // Before the soldier: the weapon shows the matrices of the frame before.
    group_.RemoveChild(&weapon);
    weapon.SetZOrder(200);
    group_.AddChild(&weapon);
    soldier.SetPositionXY(40, 0);
    Frame();
    EXPECT_NEAR(weapon_.world.m[3][0], handX, 1e-4f);
    Frame();
    EXPECT_NEAR(weapon_.world.m[3][0], soldier_.world.m[3][0] + 5.0f, 1e-4f);

    // A weapon whose soldier has not drawn yet draws nothing.
    Red3DModelElement lone;
    lone.SetModelByName("tst_rifle");
    soldier.Attach(&lone, HashNameCrc("hand"));
    EXPECT_EQ(weapon.GetAttachFlags() & Red3DModelElement::kAttached, 0);
    const uint32_t before = weapon_.count;
    RedInterfaceElement::RenderElement(&lone, Matrix4::Identity(), 0xFFFFFFFFu);
    EXPECT_EQ(weapon_.count, before);
    group_.RemoveChild(&soldier);
    group_.RemoveChild(&weapon);
}

TEST_F(ModelElements, TheCentreBoneMovesThePlacementAndAnAnimatorIsMadeOnce) {
    Red3DModelElementLite e;
    e.SetModelByName("tst_trooper");
    e.SetDepth(1.0f);
    group_.AddChild(&e);
    Frame();
    const float x = soldier_.world.m[3][0];
    e.SetCentreBone("hand");
    Frame();
    EXPECT_NEAR(soldier_.world.m[3][0], x + 5.0f, 1e-4f);
    EXPECT_TRUE(soldier_.WithBoneTable());   // the model's own bones
    group_.RemoveChild(&e);
    Red3DModelElement full;
    Red3DModelAnimator* a = full.CreateAnimator();
    EXPECT_EQ(full.CreateAnimator(), a);
    EXPECT_STREQ(a->GetTypeName(), "Red3DModelAnimator");
}

}  // namespace
