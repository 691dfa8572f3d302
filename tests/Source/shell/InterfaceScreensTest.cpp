// Interface screens as the shell scripts build them (scripts read as "scr_"
// chunks and run through DoLuaFile): the build cursor and dotted names,
// screen-level wrappers, the generic element callbacks and the argument
// convention, and elements that come back from scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Graphics/interface/RedGroupElement.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "Graphics/interface/ScreenTransform2D.h"
#include "Source/shell/IFScreen.h"
#include "Source/shell/InterfaceBuildCursor.h"
#include "Source/shell/ScriptElementRegistry.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "Source/shell/ShellScriptFixture.h"

namespace {

// Runs Lua chunks through the interface callbacks and then checks the C++ elements, screens and
// Lua globals they leave behind. A chunk opens a screen, adds an element under a dotted name, sets
// its properties, closes it with ScriptCB_EndIFObj and at last closes the screen, and that order
// matters because a callback without an element argument acts on the one still open. A pointer
// kept from ScriptCB_IFObj_GetCPointer lets later calls reach the element after it is closed. On
// the C++ side Element finds an element by its full dotted name, while screens are found by the
// hash of their name.
class InterfaceScreens : public ShellScriptTest {};

TEST_F(InterfaceScreens, ElementsAttachByDottedNameUnderWrappersContainersAndGroups) {
    // Created before the chunk runs, so that the line logged for the refused border is captured.
    CapturedLog log;
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_AddIFScreen("tst_screen")
        ScriptCB_AddIFText("tst_screen.title")
        ScriptCB_EndIFObj("title")
        ScriptCB_AddIFContainer("tst_screen.box")
        ScriptCB_EndIFObj("box")
        ScriptCB_AddIFImage("tst_screen.box.icon")
        ScriptCB_EndIFObj("icon")
        ScriptCB_AddIFContainer("tst_screen.box.inner")
        ScriptCB_EndIFObj("inner")
        ScriptCB_AddIFBorder("tst_screen.nosuch.frame")
        ScriptCB_EndIFObj("frame")
        ScriptCB_AddIFContainer("tst_free")
        ScriptCB_EndIFObj("tst_free")
        ScriptCB_EndIFScreen("tst_screen")
    )lua"), 0);
    IFScreen* screen = IFScreen::FindByHash(HashName("tst_screen"));
    ASSERT_NE(screen, nullptr);
    // Five elements besides the title are added, but icon and inner hang under box, frame is
    // refused and tst_free belongs to no screen.
    ASSERT_EQ(screen->GetElementCount(), 2);   // the title's wrapper, the container

    // The text lies in a wrapper of its own name; only the text is registered.
    RedScreenGroupElement* wrapper = screen->GetElement(0);
    RedInterfaceElement* title = Element("tst_screen.title");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->IsText());
    // Wrapper and text carry the same name hash, so a lookup by name has to yield the text; that
    // is why the wrapper is fetched by index instead.
    EXPECT_EQ(wrapper->GetId(), HashName("tst_screen.title"));
    EXPECT_EQ(title->GetParent(), wrapper);
    // The script never calls ScriptCB_IFObj_SetUseSafezone here, so the flag is the state a new
    // wrapper starts with.
    EXPECT_NE(wrapper->GetScreenFlags() & RedScreenGroupElement::kAnchorInSafeArea, 0);

    // A container under a screen is a screen group of the screen; its children are plain.
    RedInterfaceElement* box = Element("tst_screen.box");
    ASSERT_NE(box, nullptr);
    // Unlike the text, the container gets no wrapper: the registered element and the screen's own
    // element are the same object.
    EXPECT_EQ(box, screen->GetElement(1));
    EXPECT_EQ(Element("tst_screen.box.icon")->GetParent(), box);
    RedInterfaceElement* inner = Element("tst_screen.box.inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->IsGroup());
    // inner is added with the same callback as box; its parent being a container rather than a
    // screen is what makes it a plain group.
    EXPECT_FALSE(inner->IsScreenGroup());

    // A parent that is neither: not made part of anything, named in the log.
    EXPECT_EQ(Element("tst_screen.nosuch.frame"), nullptr);
    EXPECT_TRUE(log.Contains("tst_screen.nosuch.frame")) << log.All();
    // A container without a dot is a free screen group.
    ASSERT_NE(Element("tst_free"), nullptr);
    EXPECT_TRUE(Element("tst_free")->IsScreenGroup());

    // EndIFScreen enabled and disabled every group once; Show puts them on the screen.
    EXPECT_FALSE(wrapper->IsEnabled());
    screen->Show();
    EXPECT_TRUE(title->IsEnabled());
    // The two groups are the title's wrapper and the box. tst_free is not counted, because showing
    // a screen brings in the groups of that screen alone.
    EXPECT_EQ(RedInterface::Screen().GetGroupCount(), 2u);
    screen->Hide();
    EXPECT_EQ(RedInterface::Screen().GetGroupCount(), 0u);
}

// A text name without a dot names no parent. The element can still be set up while it is open and
// through its pointer later, but it joins no screen and is not registered under its name.
TEST_F(InterfaceScreens, TextWithoutDotStaysCurrentButIsNeitherDrawnNorFound) {
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_AddIFScreen("tst_screen")
        ScriptCB_AddIFText("loose")
        ScriptCB_IFObj_SetColor(10, 20, 30)
        loose = ScriptCB_IFObj_GetCPointer()
        r, g, b = ScriptCB_IFObj_GetColor()
        ScriptCB_EndIFObj("loose")
        ScriptCB_EndIFScreen("tst_screen")
        ScriptCB_IFObj_SetAlpha(loose, 0.5)
        a = ScriptCB_IFObj_GetAlpha(loose)
    )lua"), 0);
    EXPECT_EQ(Eval("r .. ',' .. g .. ',' .. b"), "10,20,30");
    // Half of 255 is 127.5, which is cut to 127. Both alpha calls run after the screen is closed,
    // so the unattached text must outlive the build.
    EXPECT_EQ(Eval("a"), "127");
    EXPECT_EQ(Element("loose"), nullptr);
    IFScreen* screen = IFScreen::FindByHash(HashName("tst_screen"));
    ASSERT_NE(screen, nullptr);
    // With no element attached, showing the screen has no group to add.
    EXPECT_EQ(screen->GetElementCount(), 0);
    screen->Show();
    EXPECT_EQ(RedInterface::Screen().GetGroupCount(), 0u);
}

// The name hash ignores case, so the three spellings used here give one hash and a lookup stops at
// the screen made first.
TEST_F(InterfaceScreens, ScreensDifferingInCaseShareOneNameAndTheFirstWins) {
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_AddIFScreen("tst_Case")
        ScriptCB_EndIFScreen("tst_Case")
        ScriptCB_AddIFScreen("TST_CASE")
        ScriptCB_AddIFText("tst_case.label")
        ScriptCB_EndIFObj("label")
        ScriptCB_EndIFScreen("TST_CASE")
    )lua"), 0);
    // The second screen is not refused: it exists beside the first and can be reached by index,
    // though not by its name.
    ASSERT_EQ(IFScreen::GetCount(), 2u);
    IFScreen* found = IFScreen::FindByHash(HashName("TST_case"));
    ASSERT_EQ(found, IFScreen::GetScreen(0));
    EXPECT_STREQ(found->GetName(), "tst_Case");
    EXPECT_EQ(found->GetElementCount(), 1);   // the label went to the first
    // The second screen was the one being built when the label was added, so the parent comes from
    // the dotted name and not from the build cursor.
    EXPECT_EQ(IFScreen::GetScreen(1)->GetElementCount(), 0);
}

TEST_F(InterfaceScreens, AlphaColourAndZOrderAreHeldToTheirRanges) {
    // The Lua helpers set a value and read it back through the matching getter, so the table below
    // compares what the element really holds.
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_AddIFScreen("tst_screen")
        ScriptCB_AddIFImage("tst_screen.image")
        image = ScriptCB_IFObj_GetCPointer()
        ScriptCB_EndIFObj("image")
        ScriptCB_EndIFScreen("tst_screen")
        function alpha(a) ScriptCB_IFObj_SetAlpha(image, a) return ScriptCB_IFObj_GetAlpha(image) end
        function colour(r, g, b) ScriptCB_IFObj_SetColor(image, r, g, b)
            local x, y, z = ScriptCB_IFObj_GetColor(image) return x .. ',' .. y .. ',' .. z end
        function zorder(z) ScriptCB_IFObj_SetZOrder(image, z) return ScriptCB_IFObj_GetZOrder(image) end
    )lua"), 0);
    struct Case {
        const char* call;
        const char* stored;
    };
    // Fractions are cut, not rounded: 12.9 gives 12 and 64.7 gives 64. Values beyond either end
    // are held to 0 and 255, and 0/0, which is not a number, becomes 0. Alpha 0.995 would scale to
    // 253 but is stored as 255, so values just below 1 count as fully opaque.
    const Case cases[] = {
        {"alpha(1)", "255"},          {"alpha(0.995)", "255"},        {"alpha(0.5)", "127"},
        {"alpha(7)", "255"},          {"alpha(-0.5)", "0"},           {"alpha(0/0)", "0"},
        {"colour(12.9, 0, 255)", "12,0,255"}, {"colour(300, -5, 256)", "255,0,255"},
        {"colour(0/0, 1, 2)", "0,1,2"},       {"zorder(300)", "255"}, {"zorder(-3)", "0"},
        {"zorder(64.7)", "64"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.call), c.stored) << c.call;
}

TEST_F(InterfaceScreens, TransformsOfThePropertyCallbacks) {
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_AddIFScreen("tst_screen")
        ScriptCB_AddIFImage("tst_screen.a")
        ScriptCB_IFObj_SetWidthHeight(2, 2)
        ScriptCB_IFObj_SetWidthHeight(2, 2)
        ScriptCB_IFObj_SetPos(5, 6)
        ScriptCB_IFObj_SetPos(7)               -- one value: nothing
        ax, ay = ScriptCB_IFObj_GetPos()
        ScriptCB_EndIFObj("a")
        ScriptCB_AddIFImage("tst_screen.b")
        ScriptCB_IFObj_SetPos(3, 4, 9)
        ScriptCB_IFObj_SetPos("x", 1)          -- a value that is not a number: (0, 0)
        ScriptCB_IFObj_SetRotation(0, 0, 90)
        ScriptCB_EndIFObj("b")
        ScriptCB_EndIFScreen("tst_screen")
    )lua"), 0);
    const Matrix4& a = Element("tst_screen.a")->GetMatrix();
    // ScriptCB_IFObj_SetWidthHeight multiplies the scale already there: two calls with 2 give 4,
    // so repeating the call is not harmless.
    EXPECT_FLOAT_EQ(a.m[0][0], 4.0f);
    EXPECT_FLOAT_EQ(a.m[1][1], 4.0f);
    // SetPos with a single value is ignored as a whole; x stays 5 and does not become 7.
    EXPECT_EQ(Eval("ax .. ',' .. ay"), "5,6");
    const Matrix4& b = Element("tst_screen.b")->GetMatrix();
    // The call with "x" and 1 puts both coordinates at 0: one bad value discards the good one too,
    // in place of leaving the earlier 3 and 4.
    EXPECT_FLOAT_EQ(b.m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(b.m[3][1], 0.0f);
    EXPECT_FLOAT_EQ(b.m[3][2], 9.0f);   // SetPositionXY keeps z
    // The angle is in degrees: the sine of 90 is 1 and the cosine 0. A tolerance is needed because
    // the float cosine of a quarter turn is not exactly zero.
    EXPECT_NEAR(b.m[0][1], 1.0f, 1e-6f);   // x axis turned a quarter about z
    EXPECT_NEAR(b.m[0][0], 0.0f, 1e-6f);
}

TEST_F(InterfaceScreens, ZOrderOfAScreenLevelElementMovesItsWrapperANestedOneOnlyItself) {
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_AddIFScreen("tst_screen")
        ScriptCB_AddIFText("tst_screen.top")
        ScriptCB_IFObj_SetZOrder(10)
        ScriptCB_EndIFObj("top")
        ScriptCB_AddIFContainer("tst_screen.box")
        ScriptCB_EndIFObj("box")
        ScriptCB_AddIFText("tst_screen.box.inside")
        ScriptCB_IFObj_SetZOrder(20)
        ScriptCB_IFObj_BringToFront()
        ScriptCB_EndIFObj("inside")
        ScriptCB_EndIFScreen("tst_screen")
    )lua"), 0);
    IFScreen* screen = IFScreen::FindByHash(HashName("tst_screen"));
    EXPECT_EQ(Element("tst_screen.top")->GetPriority(), 10u);
    EXPECT_EQ(screen->GetElement(0)->GetPriority(), 10u);   // its wrapper
    // BringToFront comes after SetZOrder(20) in the script and leaves 0, so the later call
    // decides.
    EXPECT_EQ(Element("tst_screen.box.inside")->GetPriority(), 0u);
    // The box is given no Z order of its own; still finding 128 shows that the calls on its child
    // did not reach it.
    EXPECT_EQ(Element("tst_screen.box")->GetPriority(), 128u);
}

TEST_F(InterfaceScreens, HotSpotsByArgumentCount) {
    // ScriptCB_EndIFObj gets "i" and not "i1", "i2" and so on, yet the next image can be added, so
    // the name passed need not match the open element. The pointers go into globals i1 to i6
    // because the hot spots are made after the screen is closed.
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_AddIFScreen("tst_screen")
        for i = 1, 6 do
            ScriptCB_AddIFImage("tst_screen.i" .. i)
            _G["i" .. i] = ScriptCB_IFObj_GetCPointer()
            ScriptCB_EndIFObj("i")
        end
        ScriptCB_EndIFScreen("tst_screen")
        ScriptCB_IFObj_CreateHotSpot(i1)
        ScriptCB_IFObj_CreateHotSpot(i2, 8)
        ScriptCB_IFObj_CreateHotSpot(i3, 30, 20)
        ScriptCB_IFObj_CreateHotSpot(i4, 1, 2, 3)
        ScriptCB_IFObj_CreateHotSpot(i5, 1, 2, 3, 4)
        ScriptCB_IFObj_CreateHotSpot(i6, 1, "x")
        hit, u, v = ScriptCB_IFObj_MouseOver(i1, 10, 10)
        ScriptCB_IFObj_RemoveHotSpot(i5)
    )lua"), 0);
    // The result of Element is used without a null check, so the name must be one of the six
    // images added above.
    auto spot = [](const char* name) { return Element(name)->GetHotSpot(); };
    ASSERT_NE(spot("tst_screen.i1"), nullptr);   // the bitmap's rect 0, 0, 100, 100 grown by 0
    EXPECT_FLOAT_EQ(spot("tst_screen.i1")->MaxX(), 100.0f);
    ASSERT_NE(spot("tst_screen.i2"), nullptr);
    // A single number grows the rect outwards: 0 less 8 gives -8 on the left.
    EXPECT_FLOAT_EQ(spot("tst_screen.i2")->MinX(), -8.0f);
    ASSERT_NE(spot("tst_screen.i3"), nullptr);
    // Two numbers give the extent itself and do not grow the bitmap's rect, whose right edge at
    // 100 lies far beyond 30.
    EXPECT_FLOAT_EQ(spot("tst_screen.i3")->MaxX(), 30.0f);
    EXPECT_FLOAT_EQ(spot("tst_screen.i3")->MaxY(), 20.0f);
    EXPECT_EQ(spot("tst_screen.i4"), nullptr);    // four arguments: nothing
    EXPECT_EQ(spot("tst_screen.i5"), nullptr);    // made, then removed
    EXPECT_EQ(spot("tst_screen.i6"), nullptr);    // a value that is not a number
    // Never drawn: no mapping yet, so the point cannot be mapped back.
    EXPECT_EQ(Eval("tostring(hit) .. ',' .. tostring(u > 1e38 and v > 1e38)"), "false,true");
}

TEST_F(InterfaceScreens, ForeignPointersAndElementsOfAnEarlierLoadChangeNothing) {
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_AddIFScreen("tst_screen")
        ScriptCB_AddIFText("tst_screen.label")
        label = ScriptCB_IFObj_GetCPointer()
        ScriptCB_EndIFObj("label")
        ScriptCB_AddIFContainer("tst_screen.box")
        box = ScriptCB_IFObj_GetCPointer()
        ScriptCB_EndIFObj("box")
        ScriptCB_EndIFScreen("tst_screen")
        timer = CreateTimer("tst_timer")
    )lua"), 0);
    // Fetched before the foreign calls, so that the colour can be read from C++ without going
    // through the callbacks under test.
    RedInterfaceElement* label = Element("tst_screen.label");
    ASSERT_NE(label, nullptr);
    // A timer, a string and the group that is no element of the scripts' own.
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_IFObj_SetColor(timer, 1, 2, 3)
        ScriptCB_IFObj_SetScreenPosition(label, 0.5, 0.5)   -- not a screen group
        ScriptCB_IFText_SetString(timer, "x")
        ScriptCB_IFObj_CreateHotSpot(timer, 4)
        gone = ScriptCB_IFObj_GetAlpha(timer)
    )lua"), 0);
    EXPECT_EQ(label->GetColor(), 0xFFFFFFFFu);
    // A getter that does not accept the pointer returns no value, which Lua stores as nil, and the
    // chunk goes on without an error.
    EXPECT_EQ(Eval("gone"), "nil");

    // Unload: every script-made element is gone; the old pointers reach nothing.
    const uint32_t before = ScriptElementRegistry::Count();
    EXPECT_GE(before, 3u);   // the label, its wrapper, the box
    // From here on the C++ pointer label must not be used. The Lua globals label and box still
    // hold their old pointers, and the next chunk passes them in on purpose.
    ClearInterfaceScreens();
    EXPECT_EQ(ScriptElementRegistry::Count(), 0u);
    EXPECT_EQ(IFScreen::GetCount(), 0u);
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_IFObj_SetColor(label, 1, 2, 3)
        ScriptCB_IFObj_SetVis(box, false)
        ScriptCB_IFObj_RemoveHotSpot(label)
        stale = ScriptCB_IFObj_IsGroup(box)
    )lua"), 0);
    // nil and not false: a pointer that no longer names an element gets no answer at all, which a
    // script can tell from an element that is no group.
    EXPECT_EQ(Eval("stale"), "nil");
}

TEST_F(InterfaceScreens, ScreenPositionAndSafeZoneAddressTheWrapper) {
    // The first argument of ScriptCB_SetIFScreenViewport is not this screen's name, so the
    // viewport read below is that of the screen being built.
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_AddIFScreen("tst_screen")
        ScriptCB_SetIFScreenViewport("ignored", 0)
        ScriptCB_AddIFText("tst_screen.t")
        ScriptCB_IFObj_SetScreenPosition(0.25, 0.75)
        ScriptCB_IFObj_SetUseSafezone(0)
        ScriptCB_EndIFObj("t")
        ScriptCB_AddIFText("tst_screen.u")
        ScriptCB_IFObj_SetUseSafezone(0.05)   -- below 0.1: off
        ScriptCB_IFObj_SetUseSafezone(1)
        ScriptCB_EndIFObj("u")
        ScriptCB_EndIFScreen("tst_screen")
    )lua"), 0);
    IFScreen* screen = IFScreen::FindByHash(HashName("tst_screen"));
    EXPECT_EQ(screen->GetViewport(), 0);
    RedScreenGroupElement* t = screen->GetElement(0);
    // No element is passed, so the open text is meant; the anchor is found on its wrapper, which
    // is the screen group of the pair.
    EXPECT_FLOAT_EQ(t->GetAnchorX(), 0.25f);
    EXPECT_FLOAT_EQ(t->GetAnchorY(), 0.75f);
    // In Lua the number 0 counts as true, so the callback has to compare the number itself for 0
    // to switch the flag off.
    EXPECT_EQ(t->GetScreenFlags() & RedScreenGroupElement::kAnchorInSafeArea, 0);
    // The flag was switched off by 0.05 and on again by 1, so the last call holds.
    EXPECT_NE(screen->GetElement(1)->GetScreenFlags() & RedScreenGroupElement::kAnchorInSafeArea, 0);
    EXPECT_EQ(GetInterfaceBuildCursor().screen, nullptr);   // EndIFScreen cleared it
}

TEST_F(InterfaceScreens, AnAddWhileAnElementIsOpenIsIgnored) {
    ASSERT_EQ(RunShellScript(R"lua(
        ScriptCB_AddIFScreen("tst_screen")
        ScriptCB_AddIFText("tst_screen.first")
        ScriptCB_AddIFText("tst_screen.second")
        ScriptCB_IFObj_SetColor(1, 1, 1)
        ScriptCB_EndIFObj("first")
        ScriptCB_EndIFScreen("tst_screen")
    )lua"), 0);
    // The first text is still open when the second is added, so the second is never created and
    // the colour set next lands on the first.
    EXPECT_EQ(Element("tst_screen.second"), nullptr);
    ASSERT_NE(Element("tst_screen.first"), nullptr);
    // The top byte is the alpha, which ScriptCB_IFObj_SetColor leaves at 255; the three low bytes
    // are the colour values of 1.
    EXPECT_EQ(Element("tst_screen.first")->GetColor(), 0xFF010101u);
}

}  // namespace
