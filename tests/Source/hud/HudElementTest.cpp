// The HUD element base through layouts: the fade phases and what enable and
// disable events do to the alpha and the screen group, the colour pulse and
// ease, the position units, the viewport, and bad numbers in records.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

#include "Graphics/interface/RedScreenGroupElement.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudElementGroup.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "base/NameHash.h"
#include "tests/Source/hud/HudTestFixture.h"

namespace {

class HudElements : public HudFixture {
protected:
    // A "Group" named "e" (a group is the plainest element kind) from the given records.
    HUD::ElementGroup* Make(const std::function<void(HudLayout&)>& props, const char* name = "e") {
        HudLayout l;
        l.Item("FileInfo", "tst").End();
        l.Item("Group", name);
        props(l);
        l.End();
        Load(l);
        // The cast is unchecked, which holds because the item written above is a "Group"; a name
        // that is not found gives null.
        return static_cast<HUD::ElementGroup*>(HUD::Element::FindByHash(HashName(name)));
    }
    // The alpha is the top byte of the drawn element's colour. It is cut down to a whole number,
    // not rounded, and the expected values below are cut the same way.
    static uint32_t Alpha(const HUD::Element* e) { return e->GetInterfaceElement()->GetColor() >> 24; }
    static void Fire(const char* name) {
        HUD::EventData d;
        // The event is found by its name, so it has to exist already, as the player events used
        // here do.
        d.SetInt(HUD::Event::FindByHash(HashName(name)), 1);
        d.Fire();
    }
};

// Walks through all the fade phases and watches three things together: the state, the alpha and
// whether the element hangs in the screen group.
TEST_F(HudElements, FadeInHoldThenDisableFadesOutAndLeavesTheScreenGroup) {
    HUD::ElementGroup* e = Make([](HudLayout& l) {
        l.Prop("FadeInTime", {0.5f}).Prop("FadeOutTime", {1.0f});
        l.Prop("EventEnable", {"player1.spawn"}).Prop("EventDisable", {"player1.die"});
    });
    ASSERT_NE(e, nullptr);
    RedScreenGroupElement* g = HUD::Manager::GetHudGroup(0);
    EXPECT_EQ(e->GetState(), HUD::Element::kHidden);
    // A hidden element has no parent; being enabled is what puts it into the group of view 0.
    EXPECT_EQ(e->GetParent(), nullptr);
    Fire("player1.spawn");
    EXPECT_EQ(e->GetParent(), g);
    EXPECT_TRUE(e->IsVisible());
    // 0.001 / 0.5 * 255 is about 0.5, which is cut to 0: the element is in the group and visible
    // before it has any alpha.
    EXPECT_EQ(Alpha(e), uint32_t(0.001f / 0.5f * 255.0f)) << "the enable step's own 0.001 s";
    e->Update(0.249f);
    // 0.001 + 0.249 = 0.25 s is half of the fade-in, so the alpha is 127.
    EXPECT_EQ(Alpha(e), uint32_t(0.25f / 0.5f * 255.0f));
    e->Update(0.3f);
    // 0.55 s is past the 0.5 s fade-in, and the alpha stops at 255.
    EXPECT_EQ(Alpha(e), 255u);
    e->Update(10.0f);   // the phase moves on at the next step
    EXPECT_EQ(e->GetState(), HUD::Element::kShown);
    EXPECT_EQ(Alpha(e), 255u) << "the hold lasts";
    Fire("player1.die");   // sustain (0 s), then the fade-out
    EXPECT_EQ(e->GetState(), HUD::Element::kHiding);
    EXPECT_EQ(e->GetFadeTimer().GetPhase(), 4);
    e->Update(0.499f);
    // The disable has a 0.001 s step of its own too, so 0.5 s of the 1 s fade-out are over.
    EXPECT_NEAR(static_cast<float>(Alpha(e)), 0.5f * 255.0f, 1.0f);
    e->Update(0.501f);
    EXPECT_EQ(Alpha(e), 0u);
    EXPECT_EQ(e->GetParent(), g) << "the phase ends at the next step";
    // Any small step will do: the fade-out is already used up and this one moves on to the hidden
    // state.
    e->Update(0.01f);
    EXPECT_EQ(e->GetState(), HUD::Element::kHidden);
    EXPECT_FALSE(e->IsVisible());
    EXPECT_EQ(e->GetParent(), nullptr) << "removed from its screen group";
}

TEST_F(HudElements, ADisableDuringTheFadeInContinuesAtTheSameFraction) {
    HUD::ElementGroup* e = Make([](HudLayout& l) { l.Prop("FadeInTime", {0.5f}).Prop("FadeOutTime", {1.0f}); });
    e->Show(true);
    e->Update(0.249f);   // 0.25 s into the fade-in
    e->Show(false);
    EXPECT_EQ(e->GetFadeTimer().GetPhase(), 4);
    // The fade-in was half done at 0.25 of 0.5 s, so the fade-out starts half done at 0.5 of 1 s,
    // plus the disable's own 0.001 s. Without this the alpha would jump to full before falling.
    EXPECT_NEAR(e->GetFadeTimer().GetElapsed(), 0.5f + 0.001f, 1e-4f);
    EXPECT_NEAR(static_cast<float>(Alpha(e)), 0.5f * 255.0f, 1.0f);
}

TEST_F(HudElements, ThePulseJumpsToTheChangeColourAndEasesBack) {
    HUD::ElementGroup* e = Make([](HudLayout& l) {
        l.Prop("Color", {0, 0, 255}).Prop("ColorChange", {255, 0, 0});
        l.Prop("ColorPulseRate", {2.0f}).Prop("ColorChangeRate", {0.5f});
    });
    e->Show(true);
    const auto rgb = [&] { return e->GetInterfaceElement()->GetColor() & 0x00FFFFFFu; };
    EXPECT_EQ(rgb(), 0x0000FFu);
    // With the 0.001 s of Show this comes to 1.999 s, just short of the 2 s period.
    e->Update(1.998f);
    EXPECT_EQ(rgb(), 0x0000FFu);
    e->Update(0.002f);   // 2 s after the last period began
    EXPECT_EQ(rgb(), 0xFF0000u);
    e->Update(0.25f);   // half the remaining difference
    // A step of 0.25 s at rate 0.5 covers half of what is left: red falls from 0xFF to 0x80 while
    // blue rises from 0 to 0x80.
    EXPECT_EQ(rgb(), 0x800080u) << std::hex << rgb();
    e->Update(0.25f);
    // Half of the remainder again, not of the whole: red goes from 0x80 to 0x40 and blue from 0x80
    // to 0xC0.
    EXPECT_EQ(rgb(), 0x4000C0u) << std::hex << rgb();
    // 0.25 + 0.25 + 1.499 = 1.999 s since the pulse, so the next one is still to come; the 0.002 s
    // below bring it.
    e->Update(1.499f);
    EXPECT_NE(rgb(), 0xFF0000u);
    e->Update(0.002f);
    EXPECT_EQ(rgb(), 0xFF0000u) << "every 2 s";
}

TEST_F(HudElements, PositionsInTheirUnitsAndTheViewport) {
    struct Case {
        const char* what;
        std::function<void(HudLayout&)> props;
        float x, y;
    };
    // On the 640 by 480 viewport, 0.5 and 0.25 become 320 and 120. An unknown unit falls back to
    // pixels, and NaN zeroes only its own coordinate.
    const Case cases[] = {
        {"three values: pixels", [](HudLayout& l) { l.Prop("Position", {10, 20, 0}); }, 10, 20},
        {"a fourth 1.0: viewport", [](HudLayout& l) { l.Prop("Position", {0.5f, 0.25f, 0, 1.0f}); }, 320, 120},
        {"a fourth 0: pixels", [](HudLayout& l) { l.Prop("Position", {0.5f, 0.25f, 0, 0.0f}); }, 0.5f, 0.25f},
        {"\"Screen\"", [](HudLayout& l) { l.Prop("Position", {0.5f, 0.5f, 0, "Screen"}); }, 320, 240},
        {"an unknown unit", [](HudLayout& l) { l.Prop("Position", {3, 4, 0, "Parsecs"}); }, 3, 4},
        {"NaN", [](HudLayout& l) { l.Prop("Position", {std::nanf(""), 4, 0}); }, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new HUD for each case, so "e" is found as the element of this case.
        StopHud();
        StartHud(1);
        HUD::ElementGroup* e = Make(c.props);
        ASSERT_NE(e, nullptr);
        // The position is read from the translation row of the element's matrix.
        EXPECT_FLOAT_EQ(e->GetMatrix().m[3][0], c.x);
        EXPECT_FLOAT_EQ(e->GetMatrix().m[3][1], c.y);
    }
}

// A number out of range is either clamped or replaced by the default, and NaN must not reach the
// timers or the colour.
TEST_F(HudElements, BadNumbersReadAsDefaultsOrZero) {
    HUD::ElementGroup* e = Make([](HudLayout& l) {
        l.Prop("Viewport", {7}).Prop("Alpha", {std::nanf("")}).Prop("FadeInTime", {-2.0f});
        l.Prop("FadeOutTime", {std::nanf("")}).Prop("ColorChangeRate", {-1.0f}).Prop("ColorPulseRate", {std::nanf("")});
        l.Prop("ZOrder", {1e30f});
    });
    EXPECT_EQ(e->GetViewport(), 4);
    EXPECT_EQ(e->GetAlpha(), 1.0f);
    // Phase 1 is the fade-in and 4 the fade-out; a negative length and NaN both become 0.
    EXPECT_EQ(e->GetFadeTimer().GetLength(1), 0.0f);
    EXPECT_EQ(e->GetFadeTimer().GetLength(4), 0.0f);
    EXPECT_EQ(e->GetChangeRate(), 0.0f);
    // A period of FLT_MAX is longer than any run of the game, so the colour does not pulse.
    EXPECT_EQ(e->GetPulsePeriod(), FLT_MAX);
    // The order value 1e30 is held at 255, the largest priority expected here.
    EXPECT_EQ(e->GetPriority(), 255u);

    // Loaded under a second name, so the lookup cannot return the first element.
    HUD::ElementGroup* loud = Make([](HudLayout& l) { l.Prop("Alpha", {1e30f}); }, "loud");
    loud->Show(true);
    EXPECT_EQ(Alpha(loud), 255u) << "1e30 x 255 clamps to 255";
}

TEST_F(HudElements, WritingGivesBackWhatWasRead) {
    HUD::ElementGroup* e = Make([](HudLayout& l) {
        l.Prop("Position", {0.25f, 0.5f, 0, "Viewport"}).Prop("ZOrder", {10}).Prop("Alpha", {0.5f});
        l.Prop("Color", {255, 128, 0}).Prop("UseChangeColor", {1}).Prop("FadeHoldTime", {3});
        l.Prop("BlendMode", {"Additive"}).Prop("EventEnable", {"initialize"}).Prop("EventFadeOut", {"tst.out"});
    });
    // The whole text is compared, so a property written without having been set would fail too.
    // ZOrder, Color and UseChangeColor come out as whole numbers, the others with six decimals.
    EXPECT_EQ(WrittenText([&](FileStream& s) { e->WriteProperties(s, 0); }),
              "Position(0.250000, 0.500000, 0.000000, \"Viewport\")\n"
              "ZOrder(10)\n"
              "Alpha(0.500000)\n"
              "Color(255, 128, 0)\n"
              "UseChangeColor(1)\n"
              "FadeHoldTime(3.000000)\n"
              "EventEnable(\"initialize\")\n"
              "EventFadeOut(\"tst.out\")\n");
}

}  // namespace
