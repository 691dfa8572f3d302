// Views and screen elements: one view at a time with its camera distances,
// interface size and safe area; removing it; indexes outside the table; the
// anchors of screen elements; the mouse cursor with and without its texture.
#include <gtest/gtest.h>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/SceneSettings.h"
#include "base/NameHash.h"

namespace {

// Checks how views and screen elements are registered, laid out and taken away again, reading
// results back through getters without rendering a frame. The view table, the screen's elements
// and the cursor are shared renderer state, so what a test adds stays there until it is removed or
// the renderer shuts down. Views and elements are passed in by pointer to objects on the test's
// own stack, so the tests remove them before those objects go out of scope.
class RenderViewsTest : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());   // 800 x 600, safe zone 0.9
        RendererStartup(false);
    }
    // The renderer goes down first, while the device that the base class tears down still exists.
    void TearDown() override {
        RendererShutdown();
        RenderDeviceFixture::TearDown();
    }
};

TEST_F(RenderViewsTest, OneViewWithItsDistancesInterfaceAndSafeArea) {
    RedCamera camera, other;
    // The rectangle is x, y, width, height as fractions of the screen: the right half, so 0.5 x
    // 800 gives 400 and 1.0 x 600 gives 600.
    const float half[4] = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(GetViewCount(), 0);
    ASSERT_EQ(AddView(half, &camera), 0);
    EXPECT_EQ(GetViewCount(), 1);
    EXPECT_FLOAT_EQ(camera.GetNear(), 0.69901854f);
    EXPECT_FLOAT_EQ(camera.GetFar(), GetNearSceneFarClip());
    EXPECT_EQ(GetViewWidth(0), 400);
    EXPECT_EQ(GetViewHeight(0), 600);
    // Inside the screen's 0.9 safe zone: left 0.51 (a hundredth in), right 0.95, top 0.05, bottom 0.95.
    const RedInterface* ui = GetViewInterface(0);
    ASSERT_NE(ui, nullptr);
    // Fractions of the view, not of the screen: (0.95 - 0.51) / 0.5 = 0.88 wide, and below (0.51 -
    // 0.5) / 0.5 = 0.02 for the left edge. The view has full height, so 0.9 and 0.05 carry over
    // unchanged.
    EXPECT_NEAR(ui->ViewportWidth(), 0.88f, 1e-5f);
    EXPECT_NEAR(ui->ViewportHeight(), 0.9f, 1e-5f);
    EXPECT_NEAR(ui->ViewportX(), 0.02f, 1e-5f);
    EXPECT_NEAR(ui->ViewportY(), 0.05f, 1e-5f);
    // A second view while one is in use changes nothing.
    const float full[4] = {0, 0, 1, 1};
    EXPECT_EQ(AddView(full, &other), -1);
    EXPECT_EQ(GetView(0)->camera, &camera);
    EXPECT_EQ(GetView(0)->viewport[0], 0.5f);
    // The refused camera keeps its near distance; an accepted one would have been given the
    // view's.
    EXPECT_EQ(other.GetNear(), 2.0f);
    // Indexes outside the table are ignored.
    SetViewSceneEnabled(1, false);
    SetViewInterfaceEnabled(-1, false);
    // Overlay colours also accept index 1, the screen's own record, so 2 is the first index past
    // the end here.
    SetViewOverlayColor(2, 0xFF000000u);
    EXPECT_EQ(GetViewInterface(1), nullptr);
    EXPECT_EQ(GetView(0)->sceneOn, 1);
    RemoveView(0);
    EXPECT_EQ(GetViewCount(), 0);
    EXPECT_EQ(AddView(full, &other), 0);
    // The view holds a pointer to a camera that dies with this test, before TearDown runs.
    RemoveView(0);
}

TEST_F(RenderViewsTest, ScreenElementsTakeTheirAnchorAndKeepOtherFlagBits) {
    RedScreenGroupElement group;
    // Set beforehand, so the flag check below shows that the anchor bit is added to the existing
    // flags instead of replacing them.
    group.SetScreenFlags(RedScreenGroupElement::kScaledSpace);
    EXPECT_TRUE(AddScreenElement(&group, 0.5f, 1.0f, true));
    EXPECT_EQ(group.GetAnchorX(), 0.5f);
    EXPECT_EQ(group.GetAnchorY(), 1.0f);
    EXPECT_EQ(group.GetScreenFlags(), RedScreenGroupElement::kScaledSpace | RedScreenGroupElement::kAnchorInSafeArea);
    EXPECT_FALSE(AddScreenElement(&group, 0.0f, 0.0f, false));   // already on the screen
    EXPECT_FALSE(AddViewScreenElement(0, &group, 0.0f, 0.0f, false));
    RemoveScreenElement(&group);
    EXPECT_FALSE(group.IsListed());
}

TEST_F(RenderViewsTest, MouseCursorShowsWithOrWithoutItsTexture) {
    ShowMouseCursor();   // no "mousecursor" loaded: 32 x 32
    // A reference to the one cursor element, so the later checks see its changes without fetching
    // it again.
    const RedBitmapElement& cursor = GetMouseCursor();
    EXPECT_EQ(cursor.GetTextureHash(), HashName("mousecursor"));
    float l, t, r, b;
    cursor.GetRect(&l, &t, &r, &b);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 32.0f);
    EXPECT_EQ(b, 32.0f);
    EXPECT_EQ(cursor.GetColor() >> 24, 0xFFu);
    EXPECT_NE(cursor.GetFlags() & 0x100u, 0u);
    EXPECT_EQ(cursor.GetParent(), &GetRendererTopGroup());
    RedInterface& screen = RedInterface::Screen();
    ASSERT_EQ(screen.GetGroupCount(), 1u);
    EXPECT_EQ(screen.GetGroup(0), &GetRendererTopGroup());
    EXPECT_EQ(GetRendererTopGroup().GetPriority(), 0u);

    RedTexture named;
    ASSERT_TRUE(named.Create(64, 16, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("pointer")));
    // The rectangle now takes the size of the named texture, 64 x 16, in place of the 32 x 32 used
    // without one.
    SetMouseCursorTexture(HashName("pointer"), false);
    cursor.GetRect(&l, &t, &r, &b);
    EXPECT_EQ(r, 64.0f);
    EXPECT_EQ(b, 16.0f);
    EXPECT_EQ(screen.GetGroupCount(), 1u);   // placed once

    // A nearly transparent group colour, to show that moving the cursor sets the group back to
    // opaque white.
    GetRendererTopGroup().SetColor(0x10FFFFFFu);
    MoveMouseCursor(120, 45);
    // Row 3 of the matrix holds the translation, so the position appears there in pixels.
    EXPECT_EQ(cursor.GetMatrix().m[3][0], 120.0f);
    EXPECT_EQ(cursor.GetMatrix().m[3][1], 45.0f);
    EXPECT_EQ(cursor.GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(GetRendererTopGroup().GetColor(), 0xFFFFFFFFu);
    int x = 0, y = 0;
    GetMouseCursorPosition(&x, &y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 45);
    named.Release();
}

}  // namespace
