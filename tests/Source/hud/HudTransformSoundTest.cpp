// The layout's invisible items: the number transforms (colour, blended
// colour, point) over their key tables, the name-to-mesh transform, and the
// HUD sound that plays on its trigger and stops on its stop event; all read
// from a "hud_" chunk and written back as the layout text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "Graphics/PC/RenderLevelServices.h"
#include "Source/hud/HudSound.h"
#include "Source/hud/HudTransform.h"
#include "Source/hud/HudTransformNameMesh.h"
#include "Source/hud/HudTransformNumberColor.h"
#include "Source/hud/HudTransformNumberColorBlend.h"
#include "Source/hud/HudTransformNumberVector3.h"
#include "base/NameHash.h"
#include "support/TestRedModels.h"
#include "tests/Source/gamesound/GameSoundTestSupport.h"
#include "tests/Source/hud/HudTestFixture.h"

namespace {

// Gives the transform tests their input events and two listeners: out_ counts firings and keeps
// colours, while point_ copies the three floats of a position during the call.
class HudTransforms : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // The events are created before a layout is loaded, so that its records can find them by
        // name and with the type the test wants.
        in_ = HUD::Event::Create(HUD::kEventFloat, "tst.in");
        count_ = HUD::Event::Create(HUD::kEventCount, "tst.count");
        factor_ = HUD::Event::Create(HUD::kEventFloat, "tst.factor");
        name_ = HUD::Event::Create(HUD::kEventValue, "tst.name");
        // The context is seen_ itself. The floats are copied inside the call because the data
        // holds only a pointer to them.
        point_.Init([](const HUD::EventData& d, void* c) { std::memcpy(c, d.GetPointer(), 3 * sizeof(float)); }, seen_);
    }
    void TearDown() override {
        // The listener lets go of its event before the HUD that owns the event is torn down. The
        // model table is cleared last, after the transforms that look models up.
        point_.Release();
        HudFixture::TearDown();
        ClearModelTable();
    }
    // A fresh HUD and the test's input events.
    void Restart() {
        point_.Release();
        StopHud();
        // SetUp creates the input events anew and refreshes in_, count_, factor_ and name_. Event
        // pointers a test took before the restart belong to the former HUD.
        SetUp();
    }
    // One transform of the kind named "t" reading "tst.in" into "tst.out", with the records given.
    void LoadTransform(const char* kind, const std::function<void(HudLayout&)>& records) {
        // This helper returns void because the ASSERT macros leave the function they stand in with
        // a plain return. A failure here ends the helper, not the calling test.
        HudLayout l;
        l.Item("FileInfo", "tst").End();
        l.Item(kind, "t");
        records(l);
        l.Prop("EventInput", {"tst.in"}).Prop("EventOutput", {"tst.out"}).End();
        ASSERT_TRUE(Load(l));
        // SetUp does not create "tst.out". Loading the transform brings it into being with the
        // type that transform fires, so the probe can attach only after the load.
        ASSERT_TRUE(out_.Attach("tst.out"));
    }
    void Fire(HUD::Event* e, float v) {
        HUD::EventData d;
        // The data must be stored as the event's own type. For anything but a float event the
        // value is cut to an integer, so 50.0f goes out as 50.
        if (e->GetType() == HUD::kEventFloat)
            d.SetFloat(e, v);
        else
            d.SetInt(e, static_cast<int32_t>(v));
        d.Fire();
    }
    // The colour "tst.out" got for an input, 0 when nothing fired.
    uint32_t ColourFor(float v, HUD::Event* e = nullptr) {
        // The former colour is cleared and the call count compared, so a colour left from an
        // earlier firing is never taken for a new one. Since the colours expected here are opaque,
        // 0 is free to mean "nothing fired".
        out_.colour = 0;
        const int before = out_.calls;
        Fire(e != nullptr ? e : in_, v);
        return out_.calls > before ? out_.colour : 0;
    }
    HUD::Event* in_ = nullptr;
    HUD::Event* count_ = nullptr;
    HUD::Event* factor_ = nullptr;
    HUD::Event* name_ = nullptr;
    HudProbe out_;
    HUD::EventListener point_;   // copies a point output into seen_
    float seen_[3] = {};
};

TEST_F(HudTransforms, AColourKeyTableBlendsBetweenItsKeysAndHoldsItsEnds) {
    struct Case {
        const char* what;
        float input;
        bool wrap;
        uint32_t colour;
    };
    // Red 255 to green 255 at 0.5 gives 127.5 for both, rounded to 128 or 0x80. Wrapped, -0.25
    // acts as a distance of 0.25 from the first key and not as 0.75: red is 191.25, or 0xBF, and
    // green 63.75 rounds to 64, or 0x40.
    const Case cases[] = {
        {"half way from red to green", 0.5f, false, 0xFF808000u},
        {"at the first key", 0.0f, false, 0xFFFF0000u},
        {"past the last key: the last", 2.0f, false, 0xFF00FF00u},
        {"below the first key: the first", -3.0f, false, 0xFFFF0000u},
        {"wrapped: 1.5 is 0.5", 1.5f, true, 0xFF808000u},
        {"wrapped: -0.25 is 0.25 above the first", -0.25f, true, 0xFFBF4000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        LoadTransform("TransformNumberColor", [&](HudLayout& l) {
            l.Prop("NumberColor", {0.0f, 255.0f, 0.0f, 0.0f}).Prop("NumberColor", {1.0f, 0.0f, 255.0f, 0.0f});
            // Without this record the input is held to the first and last key, as the rows for 2
            // and -3 show.
            if (c.wrap) l.Prop("WrapInput", {1.0f});
        });
        EXPECT_EQ(ColourFor(c.input), c.colour);
    }
}

// One key, two equal keys, short and non-finite records: nothing divides by
// the span, the bad records are skipped, every firing gives a key colour.
TEST_F(HudTransforms, DegenerateKeyTablesNeitherDivideNorFireGarbage) {
    struct Case {
        const char* what;
        std::function<void(HudLayout&)> keys;
        size_t count;
        uint32_t at5;   // the colour for an input of 5 (0: nothing fires)
    };
    const float nan = std::nanf("");
    // Two equal keys have a span of 0, so neither wrapping nor blending may divide by it; an input
    // of 5 gets the last key's green. A record needs a key and three channels, so one with three
    // values is dropped. In the record that is kept, 9, 900 and -4 become 9, 255 and 0, which is
    // 0xFF09FF00.
    const Case cases[] = {
        {"one key, wrapped", [](HudLayout& l) { l.Prop("NumberColor", {1.0f, 0.0f, 0.0f, 255.0f}).Prop("WrapInput", {1}); },
         1, 0xFF0000FFu},
        {"two equal keys, wrapped",
         [](HudLayout& l) {
             l.Prop("NumberColor", {1.0f, 255.0f, 0.0f, 0.0f}).Prop("NumberColor", {1.0f, 0.0f, 255.0f, 0.0f});
             l.Prop("WrapInput", {1});
         },
         2, 0xFF00FF00u},
        {"a record of three values and a NaN key skipped",
         [&](HudLayout& l) {
             l.Prop("NumberColor", {0.0f, 255.0f, 0.0f}).Prop("NumberColor", {nan, 1.0f, 2.0f, 3.0f});
             l.Prop("NumberColor", {0.0f, 9.0f, 900.0f, -4.0f});   // channels held to 0..255
         },
         1, 0xFF09FF00u},
        {"no keys: nothing fires", [](HudLayout&) {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        LoadTransform("TransformNumberColor", c.keys);
        // The HUD was just restarted, so the first transform is the one loaded here and the cast
        // fits its kind.
        auto* t = static_cast<HUD::TransformNumberColor*>(HUD::Transform::First());
        ASSERT_NE(t, nullptr);
        // Counts the keys that were kept, not the records written.
        EXPECT_EQ(t->GetKeys().size(), c.count);
        EXPECT_EQ(ColourFor(5.0f), c.at5);
        EXPECT_EQ(ColourFor(std::numeric_limits<float>::infinity()), 0u) << "an infinite input is ignored";
    }
}

// A colour sent to the float event "tst.count" would be read as a number (or,
// for a text event, as a text): such an output is not used.
TEST_F(HudTransforms, AnOutputEventOfAnotherTypeIsNotUsed) {
    // SetUp created "tst.count" as a count event. The probe attaches before the load to show that
    // the event exists and still gets nothing from the transform.
    HudProbe count;
    ASSERT_TRUE(count.Attach("tst.count"));
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("TransformNumberColor", "t").Prop("NumberColor", {0.0f, 255.0f, 0.0f, 0.0f});
    l.Prop("EventInput", {"tst.in"}).Prop("EventOutput", {"tst.count"}).End();
    ASSERT_TRUE(Load(l));
    // The name is found but its type is not colour, so the transform is left without an output and
    // the input below has nowhere to go.
    EXPECT_EQ(HUD::Transform::First()->GetOutputEvent(), nullptr);
    Fire(in_, 0.5f);
    EXPECT_EQ(count.calls, 0);
}

TEST_F(HudTransforms, BothFactorsScaleTheInputAndOtherTypesAreIgnored) {
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("TransformNumberColor", "t").Prop("NumberColor", {0.0f, 255.0f, 0.0f, 0.0f});
    // The fixed factor and the last value of the factor event multiply the input together. 50 *
    // 0.01 is 0.5, half way between the keys; once the event has sent 2, an input of 25 * 0.01 * 2
    // gives 0.5 again.
    l.Prop("NumberColor", {1.0f, 0.0f, 255.0f, 0.0f}).Prop("InputFactor", {0.01f});
    l.Prop("EventInputFactor", {"tst.factor"}).Prop("EventInput", {"tst.count"}).Prop("EventOutput", {"tst.out"}).End();
    HUD::Event* text = HUD::Event::Create(HUD::kEventText, "tst.text");
    // The second transform fires into the same output as the first, so one probe would notice if
    // the text input got through.
    l.Item("TransformNumberColor", "u").Prop("NumberColor", {0.0f, 255.0f, 0.0f, 0.0f});
    l.Prop("EventInput", {"tst.text"}).Prop("EventOutput", {"tst.out"}).End();
    ASSERT_TRUE(Load(l));
    ASSERT_TRUE(out_.Attach("tst.out"));
    EXPECT_EQ(ColourFor(50.0f, count_), 0xFF808000u) << "health 50 times 0.01";
    // The factor stays in force for the inputs that follow.
    Fire(factor_, 2.0f);
    EXPECT_EQ(ColourFor(25.0f, count_), 0xFF808000u) << "25 times 0.01 times 2";
    HUD::EventData d;
    d.SetText(text, u"50");
    const int before = out_.calls;
    d.Fire();
    EXPECT_EQ(out_.calls, before) << "a text input fires nothing";
}

TEST_F(HudTransforms, APointTableWrapsAnglesAndFractions) {
    struct Case {
        float first, last, input, x;
    };
    // 400 is one turn and 40. -0.25 is mirrored to 0.25. 720 is exactly two turns and lands on the
    // first key, not the last. With keys at 10 and 20, an input of 25 lies 15 above the first key,
    // which is one span and 5, so it becomes 15.
    const Case cases[] = {{0.0f, 360.0f, 400.0f, 40.0f}, {0.0f, 1.0f, -0.25f, 0.25f}, {0.0f, 360.0f, 720.0f, 0.0f},
                          {10.0f, 20.0f, 25.0f, 15.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Restart();
        LoadTransform("TransformNumberVector3", [&](HudLayout& l) {
            // Each key's point holds the key as x and its negative as z. The x that comes out is
            // therefore the wrapped input itself, and z shows that components are blended
            // separately.
            l.Prop("NumberVector3", {c.first, c.first, 0.0f, -c.first}).Prop("NumberVector3", {c.last, c.last, 0.0f, -c.last});
            l.Prop("WrapInput", {1.0f});
        });
        HUD::EventListener::AttachByName("tst.out", &point_);
        Fire(in_, c.input);
        EXPECT_FLOAT_EQ(seen_[0], c.x);
        EXPECT_FLOAT_EQ(seen_[2], -c.x);
    }
}

TEST_F(HudTransforms, APointTableFiresTheBlendedPoint) {
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("TransformNumberVector3", "t").Prop("NumberVector3", {0.0f, 0.0f, 10.0f, 0.0f});
    // The keys are 0 and 2, so an input of 0.5 is a quarter of the way: x is 4 / 4 = 1, z is -2 /
    // 4 = -0.5, and y stays 10 because both keys hold it.
    l.Prop("NumberVector3", {2.0f, 4.0f, 10.0f, -2.0f}).Prop("EventInput", {"tst.in"}).Prop("EventOutput", {"tst.out"}).End();
    ASSERT_TRUE(Load(l));
    HUD::EventListener::AttachByName("tst.out", &point_);
    // The event got its type from the transform that names it as output, since the test never
    // creates it.
    ASSERT_EQ(HUD::Event::FindByHash(HashName("tst.out"))->GetType(), HUD::kEventPosition);
    Fire(in_, 0.5f);
    EXPECT_FLOAT_EQ(seen_[0], 1.0f);
    EXPECT_FLOAT_EQ(seen_[1], 10.0f);
    EXPECT_FLOAT_EQ(seen_[2], -0.5f);
}

TEST_F(HudTransforms, ABlendedColourMixesOrAddsTheBlendColourByItsAlpha) {
    struct Case {
        const char* what;
        const char* mode;   // null: not given
        float alpha;        // "Alpha", times 255
        uint32_t blend;
        uint32_t expected;  // for the white key colour
    };
    // 0x64 is 100. Additive at full alpha gives 255 + 100, capped at 255; at alpha 0 nothing is
    // added to the 100. Alpha mode loses a little, in agreement with weights out of 255 and a
    // division by 256: 100 * 255 / 256 is 99.6, cut to 99 or 0x63, and 255 * 255 / 256 is cut to
    // 254 or 0xFE. The result stays opaque in each row.
    const Case cases[] = {
        {"additive at full alpha caps at 255", "Additive", 1.0f, 0xFF646464u, 0xFFFFFFFFu},
        {"additive at alpha 0 keeps the blend colour", "Additive", 0.0f, 0xFF646464u, 0xFF646464u},
        {"alpha mode, alpha 0 gives the blend colour almost whole", "Alpha", 0.0f, 0xFF646464u, 0xFF636363u},
        {"alpha mode at full alpha: the key colour nearly", nullptr, 1.0f, 0xFF000000u, 0xFFFEFEFEu},
        {"an unknown mode keeps alpha mode", "Subtract", 1.0f, 0xFF000000u, 0xFFFEFEFEu},
    };
    HUD::Event* blend = HUD::Event::Create(HUD::kEventColor, "tst.blend");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing only the transforms keeps the events, so the blend event created before the
        // loop remains valid for each row.
        HUD::Transform::DeleteAll();
        LoadTransform("TransformNumberColorBlend", [&](HudLayout& l) {
            if (c.mode != nullptr) l.Prop("BlendMode", {c.mode});
            l.Prop("Alpha", {c.alpha}).Prop("EventBlend", {"tst.blend"}).Prop("InputFactor", {100.0f});
            // With a single key the input has no influence on the key colour, whatever the factor
            // makes of it. The rows differ only in mode, alpha and blend colour.
            l.Prop("NumberColor", {0.0f, 255.0f, 255.0f, 255.0f});
        });
        HUD::EventData d;
        // The data holds the address of the row's colour. It is fired before the input, so the
        // transform already has the blend colour when the number arrives.
        d.SetColor(blend, &c.blend);
        d.Fire();
        EXPECT_EQ(ColourFor(0.5f), c.expected);
    }
    // Alpha from an event: a float times 255, a count's low byte.
    auto* t = static_cast<HUD::TransformNumberColorBlend*>(HUD::Transform::First());
    HUD::Event* alpha = HUD::Event::Create(HUD::kEventFloat, "tst.alpha");
    HUD::Event* alphaCount = HUD::Event::Create(HUD::kEventCount, "tst.alphaCount");
    // This second load adds two transforms beside the one left from the last row.
    HudLayout l;
    l.Item("TransformNumberColorBlend", "a").Prop("EventAlpha", {"tst.alpha"}).End();
    l.Item("TransformNumberColorBlend", "b").Prop("EventAlpha", {"tst.alphaCount"}).End();
    ASSERT_TRUE(Load(l));
    Fire(alpha, 0.5f);
    Fire(alphaCount, 0x1C8);
    // New transforms go to the front of the list, so the order is "b", "a", then the one from the
    // loop.
    auto* b = static_cast<HUD::TransformNumberColorBlend*>(HUD::Transform::First());
    auto* a = static_cast<HUD::TransformNumberColorBlend*>(b->NextTransform());
    // 0.5 * 255 is 127.5, cut to 127 and not rounded. The count 0x1C8 keeps only its low byte,
    // 0xC8.
    EXPECT_EQ(a->GetAlpha(), 127);
    EXPECT_EQ(b->GetAlpha(), 0xC8);
    EXPECT_EQ(t->GetAlpha(), 255) << "the first transform's own alpha stays";
}

TEST_F(HudTransforms, ANameMeshFindsItsEntryTheKeyAsAModelOrNothing) {
    LoadTestRedModel("tst_hover_icon", Vector3(-1, -1, -1), Vector3(1, 1, 1));
    RedModel* trooper = LoadTestRedModel("tst_trooper", Vector3(-1, 0, -1), Vector3(1, 2, 1));
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    // Stands before "t" in the chunk, which borrows this entry by naming "common".
    l.Item("TransformNameMesh", "common").Prop("NameMesh", {"tst_drone", "tst_hover_icon"}).End();
    l.Item("TransformNameMesh", "t").Prop("NameMesh", {"tst_hover", "tst_hover_icon"});
    // One entry names a mesh that is not loaded and is kept all the same, since the model is
    // looked up when a name arrives. The record with a single value adds no entry.
    l.Prop("NameMesh", {"tst_walker", "tst_not_loaded"}).Prop("NameMesh", {"one value only"});
    l.Prop("TransformNameMesh", {"common"}).Prop("TransformNameMesh", {"nobody"});
    l.Prop("EventInput", {"tst.name"}).Prop("EventOutput", {"tst.out"}).End();
    ASSERT_TRUE(Load(l));
    ASSERT_TRUE(out_.Attach("tst.out"));
    auto* t = static_cast<HUD::TransformNameMesh*>(HUD::TransformNameMesh::FindByHash(HashName("t")));
    ASSERT_NE(t, nullptr);
    // Two entries of its own and "tst_drone" borrowed from "common"; the unknown "nobody" adds
    // none.
    ASSERT_EQ(t->GetEntries().size(), 3u);
    // The keys ascend strictly, so the table is ordered by hash whatever the order of the records,
    // and no key occurs twice.
    for (size_t i = 1; i < t->GetEntries().size(); ++i) EXPECT_LT(t->GetEntries()[i - 1].key, t->GetEntries()[i].key);
    struct Case {
        const char* key;
        const RedModel* model;
    };
    const Case cases[] = {
        {"tst_hover", RedModel::Find(HashName("tst_hover_icon"))},
        {"tst_drone", RedModel::Find(HashName("tst_hover_icon"))},   // borrowed from "common"
        {"tst_trooper", trooper},                                    // no entry: the key names a model
        {"tst_walker", nullptr},                                     // its mesh is not loaded, nor is the key
        {"tst_nothing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        out_.calls = 0;
        HUD::EventData d;
        // A name travels as the hash of its key. SetInt takes a signed number, and the cast keeps
        // the 32 bits.
        d.SetInt(name_, static_cast<int32_t>(HashName(c.key)));
        d.Fire();
        // When no model is found the output does not fire at all, so listeners are not handed a
        // null model.
        EXPECT_EQ(out_.calls, c.model != nullptr ? 1 : 0);
        if (c.model != nullptr) {
            EXPECT_EQ(out_.last.GetPointer(), c.model);
        }
    }
    const std::string text = WrittenText([&](FileStream& s) { t->Save(s, 0, nullptr); });
    EXPECT_NE(text.find("NameMesh(\"tst_hover\", \"tst_hover_icon\")"), std::string::npos) << text;
    EXPECT_EQ(text.find("tst_drone"), std::string::npos) << "borrowed entries are not written: " << text;
    // The link to "common" is written in place of the entries it brought, so reading the text
    // again borrows them anew. A link that found nothing is dropped.
    EXPECT_NE(text.find("TransformNameMesh(\"common\")"), std::string::npos) << text;
    EXPECT_EQ(text.find("nobody"), std::string::npos) << text;
}

// Every kind writes what it read; the text read again writes the same text.
TEST_F(HudTransforms, EveryKindIsWrittenBackAndReadsTheSame) {
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("TransformNumberColorBlend", "blend").Prop("BlendMode", {"Additive"}).Prop("EventBlend", {"tst.in"});
    l.Prop("NumberColor", {0.0f, 1.0f, 2.0f, 3.0f}).Prop("InputFactor", {0.5f}).Prop("WrapInput", {1});
    l.Prop("EventInput", {"tst.in"}).Prop("EventOutput", {"tst.out"}).End();
    l.Item("TransformNumberVector3", "vec").Prop("NumberVector3", {1.0f, 2.0f, 3.0f, 4.0f});
    l.Prop("EventInputFactor", {"tst.factor"}).End();
    l.Item("Sound", "ignored").Prop("EventTrigger", {"tst.count"}).Prop("Sound", {"tst_hud_alarm"}).End();
    ASSERT_TRUE(Load(l));
    // Writes the items in list order into one text. Items without a factory and the "FileInfo"
    // item are left out, so only the kinds under test are compared.
    auto all = [] {
        std::string text;
        for (HUD::Item* i = HUD::Item::First(); i != nullptr; i = i->Next())
            if (i->GetFactory() != nullptr && i->GetFactory()->GetKindHash() != HashName("FileInfo"))
                text += WrittenText([&](FileStream& s) { i->Save(s, 0, nullptr); });
        return text;
    };
    const std::string first = all();
    EXPECT_NE(first.find("TransformNumberColorBlend(\"blend\")"), std::string::npos) << first;
    EXPECT_NE(first.find("    BlendMode(\"Additive\")\n"), std::string::npos) << first;
    // The key is written with six decimals and the channels as whole numbers, unlike the point
    // table below, where all four values are written as floats.
    EXPECT_NE(first.find("    NumberColor(0.000000, 1, 2, 3)\n"), std::string::npos) << first;
    EXPECT_NE(first.find("    InputFactor(0.500000)\n    WrapInput(1)\n    EventInput(\"tst.in\")\n"
                         "    EventOutput(\"tst.out\")\n"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("    NumberVector3(1.000000, 2.000000, 3.000000, 4.000000)\n"), std::string::npos) << first;
    EXPECT_NE(first.find("    EventTrigger(\"tst.count\")\n    Sound(\"tst_hud_alarm\")\n"), std::string::npos) << first;
    EXPECT_EQ(first.find("ignored"), std::string::npos) << "a HUD sound has no name: " << first;
    EXPECT_EQ(first.find("Alpha("), std::string::npos) << "the blend alpha is not written";
    // The same records again (from a second load) write the same.
    Restart();
    // The first load already closed the layout's scopes, so the same object yields the same bytes
    // again. The restart before it keeps the new items from joining the old ones.
    ASSERT_TRUE(Load(l));
    EXPECT_EQ(all(), first);
}

TEST_F(HudTransforms, TeardownDeletesEveryTransformAndSound) {
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("TransformNumberColor", "a").End();
    // A transform nested in a group is counted with the others, which makes two. Being the last
    // one read, it is also at the head of the list.
    l.Item("Group", "g").Item("TransformNameMesh", "inner").End().End();
    l.Item("Sound", "").Prop("EventTrigger", {"tst.in"}).End();
    ASSERT_TRUE(Load(l));
    EXPECT_EQ(HUD::Transform::GetTransformCount(), 2u);
    EXPECT_EQ(HUD::Sound::GetSoundCount(), 1u);
    EXPECT_EQ(HUD::Transform::First()->GetNameHash(), HashName("inner")) << "the newest first";
    StopHud();
    EXPECT_EQ(HUD::Transform::GetTransformCount(), 0u);
    EXPECT_EQ(HUD::Sound::GetSoundCount(), 0u);
    // The test has torn the HUD down itself, so it is set up again for the fixture's TearDown to
    // have one to take down.
    SetUp();
}

class HudSoundItem : public HudFixture {};

TEST_F(HudSoundItem, PlaysOnItsTriggerAndStopsOnItsStopEvent) {
    GameSoundScope sound;
    sound.Define({{"tst_hud_alarm", true}});
    HUD::Event* die = HUD::Event::Create(HUD::kEventTrigger, "tst.die");
    HUD::Event* spawn = HUD::Event::Create(HUD::kEventTrigger, "tst.spawn");
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    // Three items share the two events crosswise: a complete one, one whose sound is not defined,
    // and one without a sound that is triggered by the event that stops the first.
    l.Item("Sound", "").Prop("Sound", {"tst_hud_alarm"}).Prop("EventTrigger", {"tst.die"}).Prop("EventStop", {"tst.spawn"}).End();
    l.Item("Sound", "").Prop("Sound", {"tst_not_a_sound"}).Prop("EventTrigger", {"tst.die"}).End();
    l.Item("Sound", "").Prop("EventTrigger", {"tst.spawn"}).Prop("EventStop", {"tst.die"}).End();   // no sound at all
    ASSERT_TRUE(Load(l));
    HUD::EventData d;
    EXPECT_EQ(GameSoundScope::Playing("tst_hud_alarm"), 0) << "nothing plays at load";
    // The counter is not reset by the test, so plays are measured against its value before the
    // first trigger.
    const uint32_t plays = SoundRef::GetPlayCount();
    d.SetInt(die, 1);
    d.Fire();
    EXPECT_EQ(GameSoundScope::Playing("tst_hud_alarm"), 1);
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1) << "the unknown sound stays silent";
    // The data still holds the trigger event, so this fires it a second time while the sound is
    // playing.
    d.Fire();
    EXPECT_EQ(GameSoundScope::Playing("tst_hud_alarm"), 1) << "a second trigger restarts the item's one voice";
    d.SetInt(spawn, 1);
    d.Fire();
    // Sound time is advanced after the stop event and before the voices are counted.
    GameSoundScope::Step(0.1f);
    EXPECT_EQ(GameSoundScope::Playing("tst_hud_alarm"), 0);
    EXPECT_TRUE(HUD::Sound::First()->GetSound().IsSet());
}

}  // namespace
