// The element registry, placement operations, hot spots and the root's
// set-up: duplicates keep the first entry and leave with only their own,
// the registry refuses past its capacity, nothing outlives its element, and
// a level discard drops what lay in the level's memory.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/interface/InterfaceDiscardLocal.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/ScreenTransform2D.h"
#include "Graphics/scene/InterfaceLightSet.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"

namespace {

class Plain : public RedInterfaceElement {
public:
    Plain() = default;
    explicit Plain(const char* name) : RedInterfaceElement(name) {}
    void Render(const Matrix4&, uint32_t) override { ++draws; }
    int draws = 0;
};

class Registry : public ::testing::Test {
protected:
    void SetUp() override { RedInterfaceElement::ClearRegistry(); }
    void TearDown() override { RedInterfaceElement::ClearRegistry(); }
};

TEST_F(Registry, DuplicatesKeepTheFirstAndLeaveWithTheirOwnEntry) {
    auto first = std::make_unique<Plain>();
    auto second = std::make_unique<Plain>();
    first->RegisterById("score");
    second->RegisterById("score");
    EXPECT_TRUE(first->IsRegistered());
    EXPECT_TRUE(second->IsRegistered());
    EXPECT_EQ(RedInterfaceElement::GetRegistryCount(), 1u);
    EXPECT_EQ(RedInterfaceElement::FindByName("SCORE"), first.get());   // names hash without case
    second.reset();   // the duplicate takes no entry with it
    EXPECT_EQ(RedInterfaceElement::FindByName("score"), first.get());
    EXPECT_EQ(RedInterfaceElement::GetRegistryCount(), 1u);
    // Registering again under another name moves the entry.
    first->RegisterById("lives");
    EXPECT_EQ(RedInterfaceElement::FindByName("score"), nullptr);
    EXPECT_EQ(RedInterfaceElement::FindById(HashName("lives")), first.get());
    first.reset();
    EXPECT_EQ(RedInterfaceElement::FindByName("lives"), nullptr);
    EXPECT_EQ(RedInterfaceElement::GetRegistryCount(), 0u);
}

TEST_F(Registry, RefusesTheRegistrationPastItsCapacity) {
    const uint32_t n = RedInterfaceElement::kRegistryCapacity;
    std::vector<Plain> elements(n + 1);
    char name[32];
    for (uint32_t i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "element_%u", i);
        elements[i].RegisterById(name);
    }
    EXPECT_EQ(RedInterfaceElement::GetRegistryCount(), n);
    CapturedLog log;
    elements[n].RegisterById("one_too_many");
    EXPECT_TRUE(log.Contains("registry full"));
    EXPECT_EQ(RedInterfaceElement::FindByName("one_too_many"), nullptr);
    EXPECT_EQ(RedInterfaceElement::FindByName("element_32767"), &elements[n - 1]);
    RedInterfaceElement::ClearRegistry();
    EXPECT_EQ(RedInterfaceElement::FindByName("element_0"), nullptr);
    Plain next;
    EXPECT_EQ(next.GetId(), 0u);   // the id counter starts again
}

TEST_F(Registry, ALevelDiscardDropsTheEntriesAndGroupsInTheLevelsMemory) {
    std::vector<Plain> level(3);
    Plain kept;
    level[0].RegisterById("a");
    level[1].RegisterById("b");
    level[2].RegisterById("c");
    kept.RegisterById("kept");
    RedScreenGroupElement inLevel[2];
    RedInterface& screen = RedInterface::Screen();
    screen.AddGroup(&inLevel[0]);
    screen.AddGroup(&inLevel[1]);
    const uint32_t groupsBefore = screen.GetGroupCount();
    DiscardInterfaceLevelObjects(level.data(), level.data() + level.size());
    DiscardInterfaceLevelObjects(inLevel, inLevel + 2);
    EXPECT_EQ(RedInterfaceElement::FindByName("a"), nullptr);
    EXPECT_EQ(RedInterfaceElement::FindByName("c"), nullptr);
    EXPECT_EQ(RedInterfaceElement::FindByName("kept"), &kept);
    EXPECT_EQ(RedInterfaceElement::GetRegistryCount(), 1u);
    EXPECT_EQ(screen.GetGroupCount(), groupsBefore - 2);
    EXPECT_FALSE(inLevel[0].IsListed());
}

TEST(InterfacePlacement, TransformsWriteTheAxesAndOrigin) {
    Plain e;
    e.SetPositionScale(10, 20, 2, 3);
    EXPECT_EQ(e.GetMatrix().m[0][0], 2.0f);
    EXPECT_EQ(e.GetMatrix().m[1][1], 3.0f);
    EXPECT_EQ(e.GetMatrix().m[3][0], 10.0f);
    EXPECT_EQ(e.GetMatrix().m[3][3], 1.0f);
    const float quarter = 3.14159265f / 2;
    e.SetRotationAndPosition(5, 6, quarter, 2, 1);
    EXPECT_NEAR(e.GetMatrix().m[0][0], 0.0f, 1e-3f);
    EXPECT_NEAR(e.GetMatrix().m[0][1], 2.0f, 1e-3f);    // x axis (c sx, s sx)
    EXPECT_NEAR(e.GetMatrix().m[1][0], -1.0f, 1e-3f);   // y axis (-s sy, c sy)
    e.SetPositionScale(0, 0, 1, 1);
    e.RotateAbout(4, 0, quarter);   // the origin moves along the old x axis
    EXPECT_NEAR(e.GetMatrix().m[3][0], 4.0f, 1e-4f);
    EXPECT_NEAR(e.GetMatrix().m[0][1], 1.0f, 1e-3f);
    e.Scale(2, 0.5f);
    EXPECT_NEAR(e.GetMatrix().m[0][1], 2.0f, 1e-3f);
    EXPECT_NEAR(e.GetMatrix().m[1][0], -0.5f, 1e-3f);
    e.SetPositionXYZ(1, 2, 3);
    e.SetPositionXY(7, 8);
    EXPECT_EQ(e.GetMatrix().m[3][2], 3.0f);   // z kept
    Matrix4 m = Matrix4::Identity();
    m.m[0][3] = 5.0f;
    m.m[3][3] = 9.0f;
    e.SetMatrix(m);
    EXPECT_EQ(e.GetMatrix().m[0][3], 0.0f);
    EXPECT_EQ(e.GetMatrix().m[3][3], 1.0f);
}

TEST(InterfacePlacement, ScreenGroupsAddToTheScreenRootAndHaveNoParent) {
    RedScreenGroupElement group;
    Plain notAGroup;
    EXPECT_FALSE(notAGroup.AddToScreen());
    EXPECT_TRUE(group.AddToScreen());
    EXPECT_EQ(group.GetParent(), nullptr);
    EXPECT_TRUE(group.RemoveFromScreen());
    EXPECT_FALSE(group.RemoveFromScreen());
}

TEST(InterfaceRoot, InitAndTheSafeRectInPixels) {
    RedInterface root;
    RedScreenGroupElement g;
    root.AddGroup(&g);
    root.SetScreenSize(640, 480);
    root.SetViewport(0.5f, 0.25f, 0.1f, 0.2f);
    float l, t, r, b;
    root.GetSafeRectPixels(&l, &t, &r, &b);
    EXPECT_FLOAT_EQ(l, 64.0f);
    EXPECT_FLOAT_EQ(t, 96.0f);
    EXPECT_FLOAT_EQ(r, 384.0f);
    EXPECT_FLOAT_EQ(b, 216.0f);
    float w, h, x, y;
    root.GetViewport(&w, &h, &x, &y);
    EXPECT_FLOAT_EQ(w, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.2f);
    GetInterfaceLight(1).flags_ |= kLightSpecular;
    const uint32_t changes = GetInterfaceLightSetChangeCount();
    root.Init();
    EXPECT_EQ(root.Width(), 0);
    EXPECT_EQ(root.GetGroupCount(), 0u);
    EXPECT_EQ(root.ViewportWidth(), 1.0f);
    const LightSet& set = *GetInterfaceLightSet();
    EXPECT_EQ(set.directionalCount, 2);
    EXPECT_EQ(set.directionalWeights[1], 1.0f);
    EXPECT_NE(GetInterfaceLight(0).flags_ & kLightSpecular, 0u);
    EXPECT_EQ(GetInterfaceLight(1).flags_ & (kLightSpecular | kLightShadowCaster), 0u);
    EXPECT_EQ(GetInterfaceLightSetChangeCount(), changes + 1);
}

class HotSpots : public RenderDeviceFixture {};

// A 100 x 20 rect at the screen's centre takes screen points back into its
// own coordinates; tipped so that its plane holds the eye (edge-on), the
// points of the screen's middle row give a degenerate mapping and no hit.
TEST_F(HotSpots, ScreenPointsMapBackAndEdgeOnHitsNothing) {
    Start(RecordingProfile::FixedFunction());
    RedInterface& screen = RedInterface::Screen();
    screen.SetScreenSize(800, 600);
    RedScreenGroupElement group;
    group.SetAnchor(0.5f, 0.5f);
    Plain button;
    button.CreateHotSpotRect(0, 0, 100, 20);
    group.AddChild(&button);
    screen.AddGroup(&group);
    screen.Render();
    ScreenTransform2D* hot = button.GetHotSpot();
    ASSERT_NE(hot, nullptr);
    float u = 0, v = 0;
    EXPECT_TRUE(hot->HitTestNormalized(450, 305, &u, &v));
    EXPECT_NEAR(u, 0.5f, 1e-3f);
    EXPECT_NEAR(v, 0.25f, 1e-3f);
    EXPECT_FALSE(hot->HitTest(399, 305));
    // Tipped about its x axis: its y axis runs into the screen.
    Matrix4 edgeOn = Matrix4::Identity();
    edgeOn.m[1][1] = 0.0f;
    edgeOn.m[1][2] = 1.0f;
    edgeOn.m[2][1] = -1.0f;
    edgeOn.m[2][2] = 0.0f;
    button.SetMatrix(edgeOn);
    screen.Render();
    EXPECT_FALSE(hot->HitTestNormalized(450, 300, &u, &v));
    EXPECT_EQ(u, 3.4028235e38f);
    EXPECT_EQ(v, 3.4028235e38f);
    // A hidden element keeps the mapping of the last frame it was drawn in.
    button.SetMatrix(Matrix4::Identity());
    screen.Render();
    button.SetVisible(false);
    button.SetMatrix(edgeOn);
    screen.Render();
    EXPECT_TRUE(hot->HitTest(450, 305));
    screen.RemoveGroup(&group);
}

class FlagsOfThePass : public RenderDeviceFixture {};

class ScaledProbe : public RedInterfaceElement {
public:
    void Render(const Matrix4&, uint32_t) override {
        scaled.push_back(GetInterfaceScaledSpaceFlag());
        shadows.push_back(AreShadowsEnabled());
    }
    std::vector<bool> scaled, shadows;
};

// The pass publishes each group's scaled-space bit and the scale factors,
// and switches shadows off while it draws.
TEST_F(FlagsOfThePass, ScaledSpaceBitAndShadowsOff) {
    Start(RecordingProfile::FixedFunction());
    RedInterface& screen = RedInterface::Screen();
    screen.SetScreenSize(1280, 960);
    RedScreenGroupElement pixel, scaled;
    scaled.SetScreenFlags(RedScreenGroupElement::kScaledSpace);
    scaled.SetZOrder(200);   // drawn first
    ScaledProbe a, b;
    pixel.AddChild(&a);
    scaled.AddChild(&b);
    screen.AddGroup(&pixel);
    screen.AddGroup(&scaled);
    SetShadowsEnabled(true);
    screen.Render();
    EXPECT_TRUE(AreShadowsEnabled());   // put back afterwards
    SetShadowsEnabled(false);
    ASSERT_EQ(b.scaled.size(), 1u);
    EXPECT_TRUE(b.scaled[0]);
    EXPECT_FALSE(a.scaled[0]);
    EXPECT_FALSE(a.shadows[0]);
    EXPECT_FLOAT_EQ(GetInterfaceScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(GetInterfaceScaleY(), 0.5f);
    screen.RemoveGroup(&pixel);
    screen.RemoveGroup(&scaled);
}

}  // namespace
