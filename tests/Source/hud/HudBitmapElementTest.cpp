// HUD bitmaps and bitmap bars through layouts: the "BitmapRect" record in
// its units and alignments, the vertical aspect scale, the texture event,
// the masked kind written and read back, and the bars' fill, flash and
// saving of the full bar.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Source/hud/HudElementBarBitmap.h"
#include "Source/hud/HudElementBitmap.h"
#include "Source/hud/HudElementBitmapMasked.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudProceduralBarBitmap.h"
#include "base/NameHash.h"
#include "tests/Source/hud/HudTestFixture.h"

namespace {

// Bitmaps keep their texture in a shader instance: on the recording device.
class HudBitmaps : public RenderDeviceFixture {
protected:
    // The device starts before the HUD and is taken down after it, so the bitmaps and their shader
    // instances are gone while the device still exists.
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        StartHud(1);
    }
    void TearDown() override {
        StopHud();
        RenderDeviceFixture::TearDown();
    }
    // The expected pixels in this file rest on the 640 by 480 screen: a viewport width of 0.25 is
    // 160 and a height of 0.5 is 240. Tests also call this after StopHud to load the same element
    // names into an empty HUD.
    void StartHud(int views) {
        RedInterface::Screen().SetScreenSize(640, 480);
        CreateCameraManager(views);
        HUD::Manager::Setup();
    }
    // Element pointers got before this call must not be used after it.
    void StopHud() {
        HUD::Manager::Teardown();
        DestroyCameraManager();
    }
    bool Load(HudLayout& l) { return LoadHudBytes(l.Bytes()); }
    template <class T>
    T* Make(const char* kind, const std::function<void(HudLayout&)>& body) {
        // Builds a layout with the one element "b" of the given kind, whose records come from
        // body, loads it and looks the element up again by name.
        HudLayout l;
        l.Item("FileInfo", "tst").End();
        l.Item(kind, "b");
        body(l);
        l.End();
        Load(l);
        // Null when nothing was loaded under the name or when the element is of another kind, so
        // callers check the pointer before using it.
        return dynamic_cast<T*>(HUD::Element::FindByHash(HashName("b")));
    }
    static void Rect(const RedBitmapElement& b, float* r) { b.GetRect(&r[0], &r[1], &r[2], &r[3]); }
    static void FireFloat(const char* name, float v) {
        HUD::EventData d;
        // The event is looked up by name, so the test has to create it before firing.
        d.SetFloat(HUD::Event::FindByHash(HashName(name)), v);
        d.Fire();
    }
};

// Pins how a width and height become a rect around the element's origin. The unit scales the size
// and the alignments decide which side of the origin it lies on.
TEST_F(HudBitmaps, BitmapRectInItsUnitsAndAlignments) {
    struct Case {
        const char* what;
        std::function<void(HudLayout&)> rect;
        // The expected left, top, right and bottom edges in pixels.
        float l, t, r, b;
        // The unit as the element stores it: 0 for pixels, 1 for screen and 2 for viewport.
        int unit;
    };
    // The pixel case shows the alignments: a width of 64 centred runs from -32 to 32, and a height
    // of 32 at the bottom from -32 to 0. In the last case "Right" gives -320 to 0, while "Middle"
    // leaves the rect where "Top" would, from 0 to 240.
    const Case cases[] = {
        {"viewport relative, left-top", [](HudLayout& l) { l.Prop("BitmapRect", {0.25f, 0.5f}); }, 0, 0, 160, 240, 2},
        {"pixels, centred and bottom",
         [](HudLayout& l) { l.Prop("BitmapRect", {64.0f, 32.0f, "Center", "Bottom", "Pixels"}); }, -32, -32, 32, 0, 0},
        {"a fifth number 0 is Screen", [](HudLayout& l) { l.Prop("BitmapRect", {0.5f, 0.5f, "Left", "Top", 0.0f}); },
         0, 0, 320, 240, 1},
        {"a fifth number 1 is Viewport", [](HudLayout& l) { l.Prop("BitmapRect", {0.5f, 0.5f, "Left", "Top", 1.0f}); },
         0, 0, 320, 240, 2},
        {"one alignment", [](HudLayout& l) { l.Prop("BitmapRect", {1.0f, 1.0f, "Left"}); }, 0, 0, 640, 480, 2},
        {"an unknown unit is Viewport",
         [](HudLayout& l) { l.Prop("BitmapRect", {0.5f, 0.5f, "Right", "Middle", "Frame"}); }, -320, 0, 0, 240, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh HUD for each case, so that "b" is the element just loaded and not one from the
        // case before.
        StopHud();
        StartHud(1);
        auto* b = Make<HUD::ElementBitmap>("Bitmap", c.rect);
        ASSERT_NE(b, nullptr);
        float r[4];
        Rect(*b, r);
        EXPECT_FLOAT_EQ(r[0], c.l);
        EXPECT_FLOAT_EQ(r[1], c.t);
        EXPECT_FLOAT_EQ(r[2], c.r);
        EXPECT_FLOAT_EQ(r[3], c.b);
        EXPECT_EQ(b->GetUnit(), c.unit);
        // The aspect scale sits in the matrix only; the rect edges checked above are without it.
        EXPECT_FLOAT_EQ(b->RedBitmapElement::GetMatrix().m[1][1], 0.75f / GetScreenAspect()) << "the vertical aspect scale";
    }
}

TEST_F(HudBitmaps, ABitmapIsWrittenAsReadAndItsTextureFollowsTheEvent) {
    HUD::Event* icon = HUD::Event::Create(HUD::kEventValue, "tst.icon");
    HUD::Event* colour = HUD::Event::Create(HUD::kEventColor, "tst.colour");
    auto* b = Make<HUD::ElementBitmap>("Bitmap", [](HudLayout& l) {
        l.Prop("Bitmap", {"hud_reticule"}).Prop("BitmapRect", {0.25f, 0.5f, "Center", "Top", "Screen"});
        l.Prop("TexCoords", {0.0f, 0.0f, 0.5f, 1.0f}).Prop("EventBitmap", {"tst.icon"});
        l.Prop("UseChangeColor", {1.0f}).Prop("ColorChange", {255, 0, 0});
    });
    ASSERT_NE(b, nullptr);
    // rfind from position 0 with result 0 tests for a prefix, so the properties written after
    // these four are not compared.
    EXPECT_EQ(WrittenText([&](FileStream& s) { b->WriteProperties(s, 0); }).rfind("Bitmap(\"hud_reticule\")\n"
              "BitmapRect(0.250000, 0.500000, \"Center\", \"Top\", \"Screen\")\n"
              "TexCoords(0.000000, 0.000000, 0.500000, 1.000000)\n"
              "EventBitmap(\"tst.icon\")\n", 0), 0u);
    EXPECT_EQ(b->GetTextureHash(), HashName("hud_reticule"));
    // White is neither the change colour nor the blue used below, so any recolouring by an event
    // shows up.
    b->RedBitmapElement::SetColor(0xFFFFFFFFu);
    HUD::EventData(icon, HashName("hud_other")).Fire();
    EXPECT_EQ(b->GetTextureHash(), HashName("hud_other"));
    // The mask leaves the alpha out; the record's 255, 0, 0 packs to 0x00FF0000.
    EXPECT_EQ(b->RedBitmapElement::GetColor() & 0x00FFFFFFu, 0x00FF0000u) << "the change colour";
    HUD::EventData(icon, 0).Fire();
    EXPECT_EQ(b->GetTextureHash(), 0u) << "value 0 clears the texture";
    b->RedBitmapElement::SetColor(0xFFFFFFFFu);
    const uint32_t blue = 0xFF0000FFu;
    // Puts the listener that expects a texture value on a colour event as well, to show that it
    // ignores an event of the wrong type.
    HUD::EventListener::AttachByName("tst.colour", &b->GetBitmapListener());
    HUD::EventData d;
    d.SetColor(colour, &blue);
    d.Fire();
    EXPECT_EQ(b->RedBitmapElement::GetColor(), 0xFFFFFFFFu) << "a colour on EventBitmap changes nothing";

    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("Bitmap", "empty").End();
    Load(l);
    auto* empty = dynamic_cast<HUD::ElementBitmap*>(HUD::Element::FindByHash(HashName("empty")));
    ASSERT_NE(empty, nullptr);
    // A bitmap whose layout gives no BitmapRect does not write one either.
    EXPECT_EQ(WrittenText([&](FileStream& s) { empty->WriteProperties(s, 0); }).find("BitmapRect"), std::string::npos);
}

TEST_F(HudBitmaps, AMaskedBitmapSavedLoadsBackUnderItsKindWord) {
    auto* m = Make<HUD::ElementBitmapMasked>("BitmapMasked", [](HudLayout& l) {
        l.Prop("Mask", {"tst_mask"}).Prop("MaskTexCoords", {0.0f, 0.25f, 0.5f, 1.0f});
        l.Prop("BitmapRect", {32.0f, 16.0f, "Left", "Top", "Pixels"});
    });
    ASSERT_NE(m, nullptr);
    // Save writes the whole block, with kind word, name, braces and indentation, where
    // WriteProperties in the tests above gives only the lines inside.
    const std::string saved = WrittenText([&](FileStream& s) { m->Save(s, 0, nullptr); });
    EXPECT_EQ(saved.rfind("BitmapMasked(\"b\")\n{\n    Mask(\"tst_mask\")\n    MaskTexCoords(0.000000, 0.250000, 0.500000, 1.000000)\n", 0), 0u) << saved;
    // The mask getter returns both u values before the v values, unlike the bar's GetTexCoords,
    // which goes left, top, right, bottom.
    float uL, uR, vT, vB;
    m->GetMaskTexCoords(&uL, &uR, &vT, &vB);
    EXPECT_FLOAT_EQ(vT, 0.25f);
    EXPECT_FLOAT_EQ(uR, 0.5f);

    // The written kind word gives the kind hash the factory is found by.
    StopHud();
    StartHud(1);
    // m belonged to the HUD just stopped, so only the new element is used from here. The layout is
    // built by hand around the same kind word instead of loading the saved text.
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("BitmapMasked", "again").Prop("Mask", {"tst_mask"}).End();
    Load(l);
    auto* again = dynamic_cast<HUD::ElementBitmapMasked*>(HUD::Element::FindByHash(HashName("again")));
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetMaskName(), "tst_mask");
    EXPECT_EQ(again->GetFactory()->GetKindHash(), HUD::ElementBitmapMasked::kKindHash);
}

// The fill is the value over MaxValue, and it moves both the right edge and the right texture
// coordinate.
TEST_F(HudBitmaps, ABarFillsToItsValue) {
    HUD::Event::Create(HUD::kEventFloat, "tst.value");
    auto* bar = Make<HUD::ElementBarBitmap>("BarBitmap", [](HudLayout& l) {
        l.Prop("BitmapRect", {200.0f, 10.0f, "Left", "Top", "Pixels"}).Prop("Position", {10.0f, 0.0f, 0.0f});
        l.Prop("TexCoords", {0.1f, 0.0f, 0.9f, 1.0f}).Prop("MaxValue", {100.0f}).Prop("EventValue", {"tst.value"});
    });
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->GetFullWidth(), 200.0f);
    // Width 200 from x 10 gives 10 to 210, so 50 of 100 ends at 10 + 0.5 * 200 = 110.
    bar->RedBitmapElement::SetRect(10.0f, 0.0f, 210.0f, 10.0f);   // the rect drawn from x 10
    FireFloat("tst.value", 50.0f);
    float r[4];
    Rect(*bar, r);
    EXPECT_FLOAT_EQ(r[2], 110.0f);
    float uL, vT, uR, vB;
    bar->GetTexCoords(&uL, &vT, &uR, &vB);
    // Half of the full right coordinate 0.9 plus the left one 0.1, which is 0.55.
    EXPECT_FLOAT_EQ(uR, 0.5f * 0.9f + 0.1f);
    struct Case {
        float value, right;
    };
    // The fill stays between empty and full: -5 leaves the right edge on the left one at 10, 500
    // stops at 210, and NaN counts as empty.
    for (const Case& c : {Case{-5.0f, 10.0f}, Case{500.0f, 210.0f}, Case{NAN, 10.0f}}) {
        SCOPED_TRACE(c.value);
        FireFloat("tst.value", c.value);
        Rect(*bar, r);
        EXPECT_FLOAT_EQ(r[2], c.right);
    }
}

// Follows one loss from 1.0 to 0.6 through its flash, then checks the values that must not flash.
TEST_F(HudBitmaps, ABarFlashesTheSpanItLostAndCollapsesIt) {
    HUD::Event::Create(HUD::kEventFloat, "tst.value");
    HUD::Event::Create(HUD::kEventTrigger, "tst.on");
    auto* bar = Make<HUD::ElementBarBitmap>("BarBitmap", [](HudLayout& l) {
        l.Prop("BitmapRect", {100.0f, 20.0f, "Left", "Top", "Pixels"}).Prop("Value", {1.0f});
        // Only the fade time for a decrease is given, so the increase at the end has none.
        l.Prop("FlashyDecFadeOutTime", {0.5f}).Prop("EventValue", {"tst.value"}).Prop("EventEnable", {"tst.on"});
        l.Prop("UseChangeColor", {1.0f}).Prop("ColorChange", {0, 255, 0});
    });
    ASSERT_NE(bar, nullptr);
    HUD::EventData(HUD::Event::FindByHash(HashName("tst.on")), 1).Fire();
    ASSERT_TRUE(bar->RedBitmapElement::IsVisible());
    FireFloat("tst.value", 1.0f);   // arms the flash: the bar is visible now
    EXPECT_FALSE(bar->GetFlash().RedBitmapElement::IsVisible());
    FireFloat("tst.value", 0.6f);
    // The flash is a bitmap held by the bar, with a rect, a colour and a visibility of its own.
    HUD::ElementBitmap& flash = bar->GetFlash();
    ASSERT_TRUE(flash.RedBitmapElement::IsVisible());
    float r[4];
    Rect(flash, r);
    // The bar is 100 wide, so falling from 1.0 to 0.6 loses the span from 60 to 100, at the bar's
    // full height.
    EXPECT_FLOAT_EQ(r[0], 60.0f);
    EXPECT_FLOAT_EQ(r[1], 0.0f);
    EXPECT_FLOAT_EQ(r[2], 100.0f);
    EXPECT_FLOAT_EQ(r[3], 20.0f);
    // The flash hangs beside the bar under the same parent, not beneath the bar.
    EXPECT_EQ(flash.RedBitmapElement::GetParent(), bar->RedBitmapElement::GetParent());
    // 0.4 s of the 0.5 s fade, so the flash is partly collapsed and faded but still there.
    for (int i = 0; i < 4; ++i) HUD::Element::UpdateAll(0.1f);
    Rect(flash, r);
    EXPECT_LT(r[3] - r[1], 20.0f) << "it collapses toward its bottom";
    EXPECT_FLOAT_EQ(r[3], 20.0f);
    EXPECT_LT(flash.RedBitmapElement::GetColor() >> 24, 255u) << "and fades";
    // Another second is well past the end of the fade.
    for (int i = 0; i < 10; ++i) HUD::Element::UpdateAll(0.1f);
    EXPECT_FALSE(flash.RedBitmapElement::IsVisible());

    // The same value twice does nothing; an increase with fade 0 shows no flash.
    bar->RedBitmapElement::SetColor(0xFFFFFFFFu);
    FireFloat("tst.value", 0.6f);
    EXPECT_EQ(bar->RedBitmapElement::GetColor(), 0xFFFFFFFFu);
    FireFloat("tst.value", 0.9f);
    EXPECT_FALSE(flash.RedBitmapElement::IsVisible());
    // The increase still puts the change colour 0, 255, 0 on the bar, although no flash appears.
    EXPECT_EQ(bar->RedBitmapElement::GetColor() & 0x00FFFFFFu, 0x0000FF00u);
}

// A fill shortens the live rect and texture coordinates, so writing has to give the full ones and
// still leave the bar on screen as it was.
TEST_F(HudBitmaps, ABarSavedPartlyFullWritesTheFullBar) {
    HUD::Event::Create(HUD::kEventFloat, "tst.value");
    auto* bar = Make<HUD::ElementBarBitmap>("BarBitmap", [](HudLayout& l) {
        l.Prop("BitmapRect", {200.0f, 10.0f, "Left", "Top", "Pixels"}).Prop("EventValue", {"tst.value"});
    });
    ASSERT_NE(bar, nullptr);
    FireFloat("tst.value", 0.4f);
    float before[4];
    Rect(*bar, before);
    // No MaxValue is given and 0.4 fills 0.4 of 200, so the range here is 0 to 1.
    EXPECT_FLOAT_EQ(before[2], 80.0f);
    const std::string text = WrittenText([&](FileStream& s) { bar->WriteProperties(s, 0); });
    EXPECT_NE(text.find("BitmapRect(200.000000, 10.000000, \"Left\", \"Top\", \"Pixels\")"), std::string::npos) << text;
    // The layout gave no TexCoords; the line would appear if the shortened right coordinate 0.4
    // were taken for a setting.
    EXPECT_EQ(text.find("TexCoords"), std::string::npos) << text;
    float after[4];
    Rect(*bar, after);
    // Writing has not refilled the live bar: the edge is still at 80 and the coordinate below at
    // 0.4.
    EXPECT_FLOAT_EQ(after[2], 80.0f);
    float uL, vT, uR, vB;
    bar->GetTexCoords(&uL, &vT, &uR, &vB);
    EXPECT_FLOAT_EQ(uR, 0.4f);
}

TEST_F(HudBitmaps, AProceduralBarKeepsItsAnchorWhileItFlickers) {
    auto* bar = Make<HUD::ProceduralBarBitmap>("ProceduralBarBitmap", [](HudLayout& l) {
        l.Prop("BitmapRect", {100.0f, 10.0f, "Left", "Center", "Pixels"}).Prop("Value", {0.5f});
    });
    ASSERT_NE(bar, nullptr);
    bar->SetValue(1.0f);
    float r[4];
    // The width and alpha may differ at each PreRender, so several are tried and checked against
    // ranges instead of exact values.
    for (int i = 0; i < 5; ++i) {
        bar->PreRender();
        Rect(*bar, r);
        EXPECT_FLOAT_EQ(r[0], 0.0f) << "the left edge stays";
        // Centred vertically, the top is minus the bottom, so their sum stays 0 whatever the
        // height.
        EXPECT_NEAR(r[1] + r[3], 0.0f, 1e-4f) << "symmetric about the vertical middle";
        // At value 1 the width lies between 1.325 and 1.35 times the 100 of the record, so the bar
        // reaches past its own BitmapRect.
        EXPECT_GE(r[2], 132.5f - 1e-3f);
        EXPECT_LE(r[2], 135.0f + 1e-3f);
        // The alpha range goes above 1, so code reading it must not take 1 as the upper limit.
        EXPECT_GE(bar->GetAlpha(), 0.5f);
        EXPECT_LE(bar->GetAlpha(), 1.5f);
    }
}

}  // namespace
