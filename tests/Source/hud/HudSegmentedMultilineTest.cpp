// Segmented bars and multi-line texts through layouts: segments placed in a
// row or round the ellipse by the fill, the template that "Segment" and
// "Format" scopes configure, the clamped counts, and the message ring:
// lines entering at the bottom, scrolling after their display time, the
// oldest dropped for a new message, the box fading out when empty.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/control/CameraManager.h"
#include "Source/hud/HudElementBarSegmented.h"
#include "Source/hud/HudElementMultilineText.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "base/NameHash.h"
#include "support/FontChunkFixture.h"
#include "tests/Source/hud/HudTestFixture.h"

namespace {

// Segmented bars and message boxes are made from layouts, driven by a fill value or by text
// events, and then judged by which parts are visible and where their matrices put them. The bars
// need just a running HUD and are read straight after SetValue. Message boxes also need a font, a
// recording render device and frames that pass, so they have a fixture of their own, where time
// moves on by calls to Frames.
class HudSegmentedMultiline : public HudFixture {
protected:
    // The body runs while the element's scope is open, so it can add properties and inner scopes
    // such as "Segment". The result is null when the element was not made or is of another kind
    // than T.
    template <class T>
    T* Make(const char* kind, const char* name, const std::function<void(HudLayout&)>& body) {
        HudLayout l;
        l.Item("FileInfo", "tst").End();
        l.Item(kind, name);
        body(l);
        l.End();
        Load(l);
        return dynamic_cast<T*>(HUD::Element::FindByHash(HashName(name)));
    }
    // Gives the indices of the visible segments, so a test sees a gap or a wrong order and not
    // just a wrong number.
    static std::vector<int> Shown(const HUD::ElementBarSegmented& bar) {
        std::vector<int> v;
        for (uint32_t i = 0; i < bar.GetSegmentCount(); ++i)
            if (bar.GetSegment(i)->RedBitmapElement::IsVisible()) v.push_back(static_cast<int>(i));
        return v;
    }
    static float X(const HUD::ElementBarSegmented& bar, uint32_t i) { return bar.GetSegment(i)->RedBitmapElement::GetMatrix().m[3][0]; }
    static float Y(const HUD::ElementBarSegmented& bar, uint32_t i) { return bar.GetSegment(i)->RedBitmapElement::GetMatrix().m[3][1]; }
};

TEST_F(HudSegmentedMultiline, ALinearBarShowsTheSegmentsTheFillReaches) {
    struct Case {
        float width;
        float fraction;
        std::vector<int> shown;
        float step;
    };
    // A segment shows as soon as the fill reaches into it: 0.55 of 10 segments is 5.5, so 0 to 5
    // are on. The step is the width in whole pixels over the count, which makes 99 / 10 = 9.9 for
    // a width of 99.9.
    const Case cases[] = {
        {100.0f, 0.55f, {0, 1, 2, 3, 4, 5}, 10.0f},
        {99.9f, 1.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9.9f},
        {100.0f, 0.0f, {}, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        StopHud();
        StartHud(1);
        auto* bar = Make<HUD::ElementBarSegmented>("BarSegmented", "pips", [&](HudLayout& l) {
            // "Circular" has to be turned off here, as a bar without it is placed round the
            // ellipse.
            l.Prop("Rect", {c.width, 10.0f, "Left", "Top", "Pixels"}).Prop("NumSegments", {10.0f}).Prop("Circular", {0.0f});
            l.Item("Segment", "Segment").Prop("BitmapRect", {8.0f, 10.0f, "Left", "Top", "Pixels"}).End();
        });
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->GetSegmentCount(), 10u);
        bar->SetValue(c.fraction);
        EXPECT_EQ(Shown(*bar), c.shown);
        for (int i : c.shown) EXPECT_NEAR(X(*bar, static_cast<uint32_t>(i)), c.step * i, 1e-3f) << i;
        // The template is 8 wide while the step is about 10, so a width of 8 can come just from
        // the "Segment" scope.
        float l, t, r, b;
        bar->GetSegment(0)->GetRect(&l, &t, &r, &b);
        EXPECT_FLOAT_EQ(r - l, 8.0f) << "the segments copy the template";
        EXPECT_EQ(bar->RedGroupElement::GetChildCount(), 10u) << "the segments are drawn in the group, the template is not";
    }
}

TEST_F(HudSegmentedMultiline, ACircularBarStepsRoundTheEllipse) {
    struct Case {
        float start, end, fraction;
        int count;
        float firstDegrees;
    };
    // The step is the size of the range over the count: 360 / 12 = 30 degrees, and from 90 to -90
    // it is 180 / 12 = 15. A range that runs backwards still counts upward from its start.
    const Case cases[] = {
        {0.0f, 360.0f, 1.0f, 12, 0.0f},
        {0.0f, 360.0f, 0.0f, 0, 0.0f},
        {90.0f, -90.0f, 1.0f, 12, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        StopHud();
        StartHud(1);
        auto* bar = Make<HUD::ElementBarSegmented>("BarSegmented", "ring", [&](HudLayout& l) {
            l.Prop("Rect", {100.0f, 100.0f, "Left", "Top", "Pixels"}).Prop("NumSegments", {12.0f});
            l.Prop("AngleStart", {c.start}).Prop("AngleEnd", {c.end});
        });
        ASSERT_NE(bar, nullptr);
        bar->SetValue(c.fraction);
        ASSERT_EQ(static_cast<int>(Shown(*bar).size()), c.count);
        // The vertical radius follows the aspect of the screen, so y is scaled by this factor and
        // x is not.
        const float k = 0.75f / GetScreenAspect();
        for (int i = 0; i < c.count; ++i) {
            const float step = std::fabs(c.end - c.start) / 12.0f;
            const float a = (c.firstDegrees + step * i) * 0.017453292f;   // upward from the start
            // Centre and radius are both 50. Angle 0 is the top, at x = 50, and 90 degrees is the
            // right end, at x = 100 and y = 50, so growing angles run clockwise.
            EXPECT_NEAR(X(*bar, static_cast<uint32_t>(i)), std::sin(a) * 50.0f + 50.0f, 1e-2f) << i;
            EXPECT_NEAR(Y(*bar, static_cast<uint32_t>(i)), 50.0f - k * std::cos(a) * 50.0f, 1e-2f) << i;
        }
    }
}

TEST_F(HudSegmentedMultiline, CountsAreHeldToTheirRangesAtLoad) {
    // Far too many segments are cut to 360, and a negative count gives a bar with none.
    auto* bar = Make<HUD::ElementBarSegmented>("BarSegmented", "many", [](HudLayout& l) { l.Prop("NumSegments", {100000.0f}); });
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetSegmentCount(), 360u);
    auto* none = Make<HUD::ElementBarSegmented>("BarSegmented", "none", [](HudLayout& l) { l.Prop("NumSegments", {-4.0f}); });
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetSegmentCount(), 0u);
    // A box keeps at least one line, which is also what NaN gives, and at most 80.
    for (float n : {0.0f, 500.0f, NAN}) {
        StopHud();
        StartHud(1);
        auto* m = Make<HUD::ElementMultilineText>("MultilineText", "m", [&](HudLayout& l) { l.Prop("NumLines", {n}); });
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetCapacity(), n == 500.0f ? 80u : 1u) << n;
    }
}

// Lines are laid out in a font: on the recording device with a test font.
class HudMessages : public RenderDeviceFixture {
protected:
    // The device is started before the fonts are made, and the HUD comes last; TearDown goes the
    // other way round.
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        CreateSystemFont();
        CreateGlyphCache(6000);
        font_ = FontChunk(MakeFontSpec("tst_font", {{32, 126}}, 10, 10));
        ReadFontBytes(font_);
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(1);
        HUD::Manager::Setup();
    }
    void TearDown() override {
        HUD::Manager::Teardown();
        DestroyCameraManager();
        DestroyFonts();
        RenderDeviceFixture::TearDown();
    }
    HUD::ElementMultilineText* Box(int lines, bool addToTop) {
        // Both events are made with their types before the layout names them.
        HUD::Event::Create(HUD::kEventText, "tst.message");
        HUD::Event::Create(HUD::kEventTrigger, "tst.on");
        HudLayout l;
        l.Item("FileInfo", "tst").End();
        l.Item("MultilineText", "box");
        l.Prop("Rect", {400.0f, 100.0f, "Left", "Top", "Pixels"}).Prop("NumLines", {static_cast<float>(lines)});
        l.Prop("DisplayTime", {1.0f}).Prop("AddToTop", {addToTop ? 1.0f : 0.0f}).Prop("DisableOnEmpty", {1.0f});
        l.Prop("EventText", {"tst.message"}).Prop("EventEnable", {"tst.on"}).Prop("ScrollSpeed", {10.0f});
        // The "Format" scope sets up the template for the lines, so the font given here is the one
        // they are laid out in.
        l.Item("Format", "Format").Prop("TextFont", {"tst_font"}).End();
        l.End();
        LoadHudBytes(l.Bytes());
        auto* m = dynamic_cast<HUD::ElementMultilineText*>(HUD::Element::FindByHash(HashName("box")));
        // The layout ties the box to this enable event, so it is fired here and the tests get a
        // box that is already switched on.
        if (m != nullptr) HUD::EventData(HUD::Event::FindByHash(HashName("tst.on")), 1).Fire();
        return m;
    }
    static void Say(const char16_t* text) {
        HUD::EventData d;
        d.SetText(HUD::Event::FindByHash(HashName("tst.message")), text);
        d.Fire();
    }
    // Time passes in n steps of dt seconds, so Frames(60, 0.05f) is three seconds.
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) HUD::Element::UpdateAll(dt);
    }
    static float LineY(HUD::ElementMultilineText& m, uint32_t slot) { return m.GetLine(slot)->RedTextElement::GetMatrix().m[3][1]; }

    std::vector<uint8_t> font_;
};

TEST_F(HudMessages, MessagesEnterAtTheBottomAndScrollAfterTheirTime) {
    HUD::ElementMultilineText* m = Box(4, false);
    ASSERT_NE(m, nullptr);
    // The row height is asked from the template and not written down, so the test holds for
    // another font size too.
    const float h = static_cast<float>(m->GetTemplate().GetLineHeight());
    ASSERT_GT(h, 0.0f);
    for (const char16_t* t : {u"one", u"two", u"three", u"four"}) Say(t);
    // No frame has run yet, so just the sum is checked and not how it is split between shown and
    // waiting.
    EXPECT_EQ(m->GetPending() + m->GetShown(), 4u);
    // That is 0.15 seconds, well below the display time of 1 second.
    Frames(3, 0.05f);
    EXPECT_EQ(m->GetShown(), 1u) << "the first line shows, the others wait for its time";
    EXPECT_FLOAT_EQ(LineY(*m, 0), 100.0f - h) << "at the bottom row";
    Frames(60, 0.05f);   // three seconds: display times pass, lines scroll up and the next enter
    EXPECT_GE(m->GetShown(), 2u);
    // The box grows downward from 0 to 100, so a smaller y means that the line has moved up.
    EXPECT_LT(LineY(*m, 0), 100.0f - h) << "the first line scrolled up";
}

TEST_F(HudMessages, AddToTopDropsTheOldestAtOnceWhenTheRingIsFull) {
    HUD::ElementMultilineText* m = Box(3, true);
    ASSERT_NE(m, nullptr);
    for (const char16_t* t : {u"one", u"two", u"three"}) Say(t);
    Frames(20, 0.05f);
    const uint32_t before = m->GetShown() + m->GetPending();
    EXPECT_EQ(before, 3u);
    Say(u"four");
    EXPECT_EQ(m->GetShown() + m->GetPending(), 3u) << "the oldest went at once";
    // The ring reuses its slots, so the new line may be in any of the three. It is known by its
    // length of 4 and its first letter, which none of the older texts share.
    bool fourQueued = false;
    for (uint32_t i = 0; i < 3; ++i) {
        const RedTextElement& line = *m->GetLine(i);
        if (line.GetTextLength() == 4 && line.GetText()[0] == u'f') fourQueued = true;
    }
    EXPECT_TRUE(fourQueued);
}

TEST_F(HudMessages, ATwoLineMessageIntoAFullRingDropsTwo) {
    HUD::ElementMultilineText* m = Box(3, false);
    ASSERT_NE(m, nullptr);
    for (const char16_t* t : {u"one", u"two", u"three"}) Say(t);
    Frames(3, 0.05f);
    ASSERT_EQ(m->GetShown(), 1u);
    ASSERT_EQ(m->GetPending(), 2u);
    // The line break makes two lines of one message. With three places taken, two old lines have
    // to go, and the total stays at 3.
    Say(u"four\nfive");
    EXPECT_EQ(m->GetShown() + m->GetPending(), 3u);
}

TEST_F(HudMessages, AnEmptiedBoxFadesOut) {
    HUD::ElementMultilineText* m = Box(2, false);
    ASSERT_NE(m, nullptr);
    // Set so that the last line scrolls out too although no other message waits behind it; the box
    // could not become empty otherwise.
    m->SetPropertyValue(HashName("AlwaysScroll"), [] {
        HUD::PropertyValue v;
        v.b = 1;
        return v;
    }());
    Say(u"only");
    Frames(200, 0.05f);
    EXPECT_EQ(m->GetShown(), 0u);
    // Any state but fully shown will do, so the test does not depend on how far the fade has got
    // after ten seconds.
    EXPECT_NE(m->GetState(), HUD::Element::kShown) << "DisableOnEmpty hid the box";
}

}  // namespace
