// The interface tree: priority order with z-order changes, refused adds and
// removes, safe areas, and the 2D pass placing groups at their anchors with
// whole-pixel positions, final colours and hidden groups skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"

namespace {

struct Drawn {
    std::string name;
    Matrix4 world;
    uint32_t colour;
};
std::vector<Drawn> s_drawn;

class Mark : public RedInterfaceElement {
public:
    explicit Mark(std::string name, uint32_t priority = 128) : name_(std::move(name)) { SetZOrder(priority); }
    void Render(const Matrix4& world, uint32_t colour) override { s_drawn.push_back({name_, world, colour}); }

private:
    std::string name_;
};

std::vector<std::string> Order(const RedGroupElement& g) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < g.GetChildCount(); ++i) {
        s_drawn.clear();
        RedInterfaceElement::RenderElement(g.GetChild(i), Matrix4::Identity(), 0xFFFFFFFFu);
        names.push_back(s_drawn.empty() ? "-" : s_drawn[0].name);
    }
    return names;
}

TEST(RedInterfaceTree, PriorityOrderAndZOrderChanges) {
    RedGroupElement group;
    Mark a("a"), b("b"), c("c"), d("d"), front("front", 0), back("back", 255);
    EXPECT_TRUE(group.AddChild(&a));
    EXPECT_TRUE(group.AddChild(&b));
    EXPECT_TRUE(group.AddChild(&front));
    EXPECT_TRUE(group.AddChild(&c));
    EXPECT_TRUE(group.AddChild(&back));
    EXPECT_FALSE(group.AddChild(&a));   // already listed
    EXPECT_EQ(a.GetParent(), &group);
    EXPECT_EQ(Order(group), (std::vector<std::string>{"back", "a", "b", "c", "front"}));
    c.SetZOrder(128);   // before the equal ones
    group.AddChild(&d);  // after them
    EXPECT_EQ(Order(group), (std::vector<std::string>{"back", "c", "a", "b", "d", "front"}));
    a.BringToFront();   // last, even after another priority 0
    b.SendToBack();
    EXPECT_EQ(Order(group), (std::vector<std::string>{"b", "back", "c", "d", "front", "a"}));
    EXPECT_EQ(group.GetChildCount(), 6u);
    EXPECT_TRUE(group.RemoveChild(&c));
    EXPECT_FALSE(group.RemoveChild(&c));
    EXPECT_EQ(c.GetParent(), nullptr);
    {
        Mark gone("gone");
        group.AddChild(&gone);
    }   // a destroyed element leaves the list
    EXPECT_EQ(group.GetChildCount(), 5u);
}

TEST(RedInterfaceTree, RootsRefuseGroupsOfOtherRootsAndClampTheirSafeArea) {
    RedInterface one, two;
    RedScreenGroupElement g;
    EXPECT_TRUE(one.AddGroup(&g));
    EXPECT_FALSE(two.AddGroup(&g));
    EXPECT_FALSE(two.RemoveGroup(&g));
    EXPECT_TRUE(one.RemoveGroup(&g));
    one.SetViewport(0.8f, 0.8f, 0.5f, 0.5f);
    EXPECT_EQ(one.ViewportX(), 0.5f);
    EXPECT_EQ(one.ViewportWidth(), 0.5f);
    one.SetSafeZone(1.5f);
    EXPECT_EQ(one.ViewportX(), 0.0f);
    EXPECT_EQ(one.SafeZone(), 1.0f);
    one.SetSafeZone(0.9f);
    EXPECT_FLOAT_EQ(one.ViewportX(), 0.05f);
}

class RedInterfacePass : public RenderDeviceFixture {};

TEST_F(RedInterfacePass, GroupsDrawAtTheirAnchorsInWholePixels) {
    Start(RecordingProfile::FixedFunction());
    RedInterface root;
    root.SetScreenSize(800, 600);
    root.SetSafeZone(0.5f);
    RedScreenGroupElement centre, corner, hidden;
    centre.SetAnchor(0.5f, 0.5f);
    corner.SetAnchor(0.0f, 0.0f);
    corner.SetScreenFlags(RedScreenGroupElement::kAnchorInSafeArea);   // the safe area's corner: (200, 150)
    Mark m("m"), n("n"), h("h");
    m.SetPositionXY(10.4f, 20.6f);
    m.SetColor(0x80FFFFFFu);
    centre.AddChild(&m);
    centre.SetColor(0x80FF0000u);   // the group's alpha does not reach its children
    corner.AddChild(&n);
    hidden.AddChild(&h);
    hidden.SetVisible(false);
    root.AddGroup(&centre);
    root.AddGroup(&corner);
    root.AddGroup(&hidden);
    s_drawn.clear();
    root.Render();
    ASSERT_EQ(s_drawn.size(), 2u);
    EXPECT_EQ(s_drawn[0].name, "m");
    EXPECT_EQ(s_drawn[0].world.m[3][0], 10.0f);    // the centre is the origin, rounded
    EXPECT_EQ(s_drawn[0].world.m[3][1], -21.0f);   // y runs down the screen
    EXPECT_EQ(s_drawn[0].colour, 0x80FF0000u);
    EXPECT_EQ(s_drawn[1].name, "n");
    EXPECT_EQ(s_drawn[1].world.m[3][0], -200.0f);
    EXPECT_EQ(s_drawn[1].world.m[3][1], 150.0f);
    // With alpha propagation the child's alpha is scaled by the group's: 0x80 x 0x80 / 255.
    centre.SetAlphaPropagation(true);
    s_drawn.clear();
    root.Render();
    EXPECT_EQ(s_drawn[0].colour, 0x40FF0000u);
    EXPECT_EQ(m.GetColor(), 0x80FFFFFFu);   // restored
}

}  // namespace
