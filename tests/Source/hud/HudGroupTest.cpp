// HUD groups, bordered boxes and viewports through layouts: the rect and its
// alignment, writing a group back as it was read, the position, scale,
// alpha and rotation events, children in their group, the frame of a
// bordered box, and one copy of a viewport's contents per view with its
// player's event names.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Source/hud/HudBorderedBox.h"
#include "Source/hud/HudElementGroup.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudViewPort.h"
#include "base/NameHash.h"
#include "tests/Source/hud/HudTestFixture.h"

namespace {

class HudGroups : public HudFixture {
protected:
    // Gives null both when no element has the name and when the element is no group, so a caller
    // needs one check.
    HUD::ElementGroup* Find(const char* name) {
        HUD::Element* e = HUD::Element::FindByHash(HashName(name));
        return e != nullptr ? dynamic_cast<HUD::ElementGroup*>(e) : nullptr;
    }
    // A layout of one group "g" with the records given, its children inside.
    HUD::ElementGroup* Make(const std::function<void(HudLayout&)>& body) {
        // The body writes between the group's opening and its End, so it must close each child
        // item it opens but not the group. The result is null when the load made no group g.
        HudLayout l;
        l.Item("FileInfo", "tst").End();
        l.Item("Group", "g");
        body(l);
        l.End();
        Load(l);
        return Find("g");
    }
    // Fires the event that the listener is attached to, so an attached listener is a precondition.
    // The vector is a local; that is enough because Fire calls the listeners before it returns.
    static void FireVector(HUD::EventListener& l, float x, float y, float z) {
        const float v[3] = {x, y, z};
        HUD::EventData d;
        d.SetVector(l.GetEvent(), v);
        d.Fire();
    }
};

// On a 640 by 480 view the rect is 320 by 120. The position (320, 480) names the point that the
// alignment picks: Center puts the left edge half a width back at 320 - 160 = 160, Bottom puts the
// top edge a full height up at 480 - 120 = 360.
TEST_F(HudGroups, TheRectAlignsTheGroupAndIsWrittenBackAsRead) {
    HUD::ElementGroup* g = Make([](HudLayout& l) {
        l.Prop("Rect", {0.5f, 0.25f, "Center", "Bottom", "Viewport"}).Prop("Position", {320, 480, 0});
    });
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->GetScreenX(), 320.0f);
    EXPECT_FLOAT_EQ(g->GetScreenY(), 120.0f);
    EXPECT_FLOAT_EQ(g->GetMatrix().m[3][0], 160.0f);
    EXPECT_FLOAT_EQ(g->GetMatrix().m[3][1], 360.0f);
    // The text holds the aligned point and the relative size as they were read, not the origin
    // (160, 360), and adds the position's unit, which the layout left out.
    EXPECT_EQ(WrittenText([&](FileStream& s) { g->WriteProperties(s, 0); }),
              "Rect(0.500000, 0.250000, \"Center\", \"Bottom\", \"Viewport\")\n"
              "Position(320.000000, 480.000000, 0.000000, \"Pixels\")\n");
    EXPECT_FLOAT_EQ(g->GetMatrix().m[3][0], 160.0f) << "the write leaves the origin where it was";

    // The editor's HAlign from "Center" to "Right": the same point is now the right edge.
    HUD::PropertyValue v;
    // 2 is Right: the left edge goes to 320 - 320 = 0.
    v.i = 2;
    g->SetPropertyValue(HashName("HAlign"), v);
    EXPECT_FLOAT_EQ(g->GetMatrix().m[3][0], 0.0f);
    v.i = 0;   // "Left": the point is the left edge
    g->SetPropertyValue(HashName("HAlign"), v);
    EXPECT_FLOAT_EQ(g->GetMatrix().m[3][0], 320.0f);
    v.i = 2;   // "Left" to "Right" moves it left by its width
    g->SetPropertyValue(HashName("HAlign"), v);
    EXPECT_FLOAT_EQ(g->GetMatrix().m[3][0], 0.0f);
}

// A short record keeps the defaults for what it leaves out, and a single value is not enough for a
// size: 0.5 alone leaves the full 640 by 480. The mode is 0 for pixels, 2 for Viewport and 3 for
// Frame, which for a group outside any other gives the same 320 by 240 as Viewport.
TEST_F(HudGroups, RectRecordsOfEveryLength) {
    struct Case {
        const char* what;
        std::function<void(HudLayout&)> rect;
        float w, h;
        int hAlign, mode;
    };
    const Case cases[] = {
        {"one value keeps the defaults", [](HudLayout& l) { l.Prop("Rect", {0.5f}); }, 640, 480, 0, 2},
        {"two values", [](HudLayout& l) { l.Prop("Rect", {0.5f, 0.5f}); }, 320, 240, 0, 2},
        {"an unknown alignment is Left", [](HudLayout& l) { l.Prop("Rect", {0.5f, 0.5f, "Middle"}); }, 320, 240, 0, 2},
        {"a number 0 for the unit: pixels", [](HudLayout& l) { l.Prop("Rect", {100, 50, "Right", "Top", 0}); }, 100, 50,
         2, 0},
        {"\"Frame\" reads back", [](HudLayout& l) { l.Prop("Rect", {0.5f, 0.5f, "Left", "Top", "Frame"}); }, 320, 240,
         0, 3},
        {"an unknown unit keeps Viewport", [](HudLayout& l) { l.Prop("Rect", {0.5f, 0.5f, "Left", "Top", "Miles"}); },
         320, 240, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh HUD for each case, since the name g is used again and the look-up must not find
        // the previous case's group.
        StopHud();
        StartHud(1);
        HUD::ElementGroup* g = Make(c.rect);
        ASSERT_NE(g, nullptr);
        EXPECT_FLOAT_EQ(g->GetScreenX(), c.w);
        EXPECT_FLOAT_EQ(g->GetScreenY(), c.h);
        EXPECT_EQ(g->GetHAlign(), c.hAlign);
        EXPECT_EQ(g->GetSizeMode(), c.mode);
    }
}

TEST_F(HudGroups, ThePositionEventPlacesTheOriginInTheGroupsUnits) {
    for (bool pixels : {true, false}) {
        SCOPED_TRACE(pixels ? "Pixels" : "Viewport");
        StopHud();
        StartHud(1);
        // The event has to exist before the layout is loaded, because the group's listener is
        // attached by name while it loads.
        HUD::Event::Create(HUD::kEventPosition, "tst.where");
        HUD::ElementGroup* g = Make([&](HudLayout& l) {
            if (pixels) l.Prop("Rect", {100, 50, "Left", "Top", "Pixels"});
            l.Prop("EventPosition", {"tst.where"});
        });
        FireVector(g->GetPositionListener(), 10, 20, 0);
        // Viewport units multiply by the view: 10 * 640 = 6400 and 20 * 480 = 9600. Pixels go in
        // as they are. Without a Rect the group is in Viewport units.
        EXPECT_FLOAT_EQ(g->GetMatrix().m[3][0], pixels ? 10.0f : 6400.0f);
        EXPECT_FLOAT_EQ(g->GetMatrix().m[3][1], pixels ? 20.0f : 9600.0f);
    }
}

TEST_F(HudGroups, ScaleAlphaAndRotationEvents) {
    HUD::Event::Create(HUD::kEventPosition, "tst.scale");
    HUD::Event::Create(HUD::kEventFloat, "tst.alpha");
    HUD::Event::Create(HUD::kEventPosition, "tst.turn");
    HUD::ElementGroup* g = Make([](HudLayout& l) {
        l.Prop("Position", {5, 6, 0}).Prop("EventScale", {"tst.scale"}).Prop("EventAlpha", {"tst.alpha"});
        l.Prop("EventRotation", {"tst.turn"});
    });
    FireVector(g->GetScaleListener(), 2, 3, 1);
    EXPECT_FLOAT_EQ(g->GetMatrix().m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(g->GetMatrix().m[1][1], 3.0f);
    EXPECT_FLOAT_EQ(g->GetMatrix().m[3][0], 5.0f) << "the translation stays";
    // A turn of 90 degrees about z takes the x axis (2, 0, 0) to (0, 2, 0) and the y axis (0, 3,
    // 0) to (-3, 0, 0), so the scale set before survives the rotation.
    FireVector(g->GetRotationListener(), 0, 0, 90);
    EXPECT_NEAR(g->GetMatrix().m[0][1], 2.0f, 1e-5f) << "the x axis turned, its length kept";
    EXPECT_NEAR(g->GetMatrix().m[1][0], -3.0f, 1e-5f);
    HUD::EventData d;
    d.SetFloat(g->GetAlphaListener().GetEvent(), 0.5f);
    d.Fire();
    // Alpha is the top byte: 0.5 * 255 = 127.5, cut to 127.
    EXPECT_EQ(g->GetColor() >> 24, 127u);
    // An alpha that is no number counts as 0, where a vector with such a component is ignored.
    d.SetFloat(g->GetAlphaListener().GetEvent(), std::nanf(""));
    d.Fire();
    EXPECT_EQ(g->GetColor() >> 24, 0u);
    FireVector(g->GetScaleListener(), std::nanf(""), 1, 1);
    EXPECT_FLOAT_EQ(g->GetMatrix().m[3][0], 5.0f) << "a vector that is no number is ignored";
}

TEST_F(HudGroups, ChildrenLieInTheirGroupInItsViewportAndFrame) {
    HUD::ElementGroup* g = Make([](HudLayout& l) {
        l.Prop("Rect", {200, 100, "Left", "Top", "Pixels"}).Prop("Position", {0, 0, 0});
        // Frame units refer to the parent's rect: 0.5 of 200 by 100 is (100, 50).
        l.Item("Group", "child").Prop("Viewport", {3}).Prop("Position", {0.5f, 0.5f, 0, "Frame"}).End();
    });
    HUD::ElementGroup* child = Find("child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParentGroup(), g);
    EXPECT_EQ(child->GetParent(), static_cast<RedGroupElement*>(g));
    EXPECT_EQ(child->GetViewport(), 0) << "the group's, whatever its own record says";
    EXPECT_FLOAT_EQ(child->GetMatrix().m[3][0], 100.0f);
    EXPECT_FLOAT_EQ(child->GetMatrix().m[3][1], 50.0f);
    EXPECT_FALSE(child->IsActive()) << "written with its group, not on its own";
    // The group has two bases with a child list each, and a child must be in both; the qualified
    // names choose between the two functions.
    EXPECT_EQ(g->HUD::ElementGroupBase::GetChildCount(), 1u);
    EXPECT_EQ(g->RedGroupElement::GetChildCount(), 1u);
    delete g;   // the child stays, outside any group
    EXPECT_EQ(child->GetParentGroup(), nullptr);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_TRUE(child->IsActive());
}

TEST_F(HudGroups, AViewportMakesOneCopyPerViewWithItsPlayersEvents) {
    StopHud();
    StartHud(2);
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    // The filter lets the load swap the player number in names, player1 to player2 for the second
    // view. Viewport1Position counts from 0, so it places view 2, as the check of HUD group 2
    // shows.
    l.Item("ViewPort", "views").Prop("EventNameFilter", {"player%d"}).Prop("Viewport1Position", {0, 240, 0});
    l.Item("Group", "player1.panel").Prop("EventEnable", {"player1.spawn"});
    l.Item("Group", "inner").Prop("EventEnable", {"player1.health"}).End();
    l.End();
    l.End();
    HUD::Event::Create(HUD::kEventTrigger, "player2.spawn");   // as a second player's catalogue would
    Load(l);
    HUD::ElementGroup* first = Find("player1.panel");
    ASSERT_NE(first, nullptr);
    // Elements are listed in load order, each panel followed by its inner group, so the second
    // panel is two steps on and each panel's Next is its own inner copy.
    HUD::ElementGroup* second = dynamic_cast<HUD::ElementGroup*>(first->Next()->Next());
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first->GetName(), "player1.panel");
    EXPECT_STREQ(second->GetName(), "player2.panel");
    EXPECT_EQ(first->GetViewport(), 1);
    EXPECT_EQ(second->GetViewport(), 2);
    EXPECT_STREQ(first->GetEnableListener().GetEventName(true), "player1.spawn");
    EXPECT_STREQ(second->GetEnableListener().GetEventName(true), "player2.spawn");
    EXPECT_STREQ(static_cast<HUD::Element*>(second->Next())->GetEnableListener().GetEventName(true), "")
        << "player2.health is not a catalogue event";
    EXPECT_STREQ(static_cast<HUD::Element*>(first->Next())->GetEnableListener().GetEventName(true), "player1.health");
    EXPECT_FLOAT_EQ(HUD::Manager::GetHudGroup(2)->GetMatrix().m[3][1], 240.0f);
    EXPECT_FALSE(first->IsActive());
    EXPECT_EQ(HUD::GetEventNameFilter(), nullptr) << "the filter ends with the load";
    auto* views = static_cast<HUD::ViewPort*>(HUD::Element::FindByHash(HashName("views")));
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->GetChildCount(), 1u) << "only the first view's copies are written";
    EXPECT_EQ(WrittenText([&](FileStream& s) { views->WriteProperties(s, 0); }),
              "EventNameFilter(\"player%d\")\n"
              "Viewport1Position(0.000000, 240.000000, 0.000000)\n"
              "Group(\"player1.panel\")\n{\n    EventEnable(\"player1.spawn\")\n"
              "    Group(\"inner\")\n    {\n        EventEnable(\"player1.health\")\n    }\n\n}\n\n");
}

// Bordered boxes need a loaded texture: on the recording device.
class HudBorderedBoxes : public RenderDeviceFixture {
protected:
    // The order matters: the device has to exist before the texture, and the texture before a
    // layout names it, as Background is looked up by name while loading.
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        auto* t = new RedTexture;   // the texture table owns it until DestroyAllTextures
        ASSERT_TRUE(t->Create(32, 32, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("tst_hud_frame")));
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(1);
        HUD::Manager::Setup();
    }
    // Undoes SetUp backwards, so the HUD is gone before the cameras and the device it uses.
    void TearDown() override {
        HUD::Manager::Teardown();
        DestroyCameraManager();
        RenderDeviceFixture::TearDown();
    }
};

TEST_F(HudBorderedBoxes, TheFrameLiesOutsideTheRectByTheBorder) {
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("BorderedBox", "box").Prop("Background", {"tst_hud_frame"}).Prop("Border", {8, 8});
    l.Prop("Rect", {100, 50, "Left", "Top", "Pixels"}).End();
    l.Item("BorderedBox", "bare").Prop("Background", {"no_such_texture"}).Prop("Border", {8, 8}).End();
    ASSERT_TRUE(LoadHudBytes(l.Bytes()));
    auto* box = static_cast<HUD::BorderedBox*>(HUD::Element::FindByHash(HashName("box")));
    ASSERT_NE(box, nullptr);
    float left, top, right, bottom, bx, by;
    // The frame is in the box's own space: the rect of 100 by 50 grows by 8 on each side, from
    // (-8, -8) to (108, 58).
    box->GetBorder().GetRect(&left, &top, &right, &bottom, &bx, &by);
    EXPECT_EQ(left, -8.0f);
    EXPECT_EQ(top, -8.0f);
    EXPECT_EQ(right, 108.0f);
    EXPECT_EQ(bottom, 58.0f);
    EXPECT_EQ(box->GetBorder().GetParent(), static_cast<RedGroupElement*>(box));
    float uL, vT, uR, vB, bu, bv;
    box->GetBorder().GetTexCoords(&uL, &vT, &uR, &vB, &bu, &bv);
    EXPECT_FLOAT_EQ(bu, 0.25f) << "8 of the texture's 32 texels";
    auto* bare = static_cast<HUD::BorderedBox*>(HUD::Element::FindByHash(HashName("bare")));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetBorder().GetParent(), nullptr) << "no texture, no frame";
    EXPECT_EQ(WrittenText([&](FileStream& s) { box->WriteProperties(s, 0); }),
              "Background(\"tst_hud_frame\")\nBorder(8.000000, 8.000000)\n"
              "Rect(100.000000, 50.000000, \"Left\", \"Top\", \"Pixels\")\n");
}

}  // namespace
