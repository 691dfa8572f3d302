// HUD texts through layouts: numbers, percentages, infinite values and times
// from the events they are bound to, the checked formats, alignment records,
// text events, and a text written back as it was read.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Source/hud/HudElementText.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNumberFormat.h"
#include "base/NameHash.h"
#include "tests/Source/hud/HudTestFixture.h"

namespace {

// Narrows each UTF-16 unit to a char so that results compare with plain literals. That is lossless
// only for ASCII, which is all these tests put on screen. The length comes from the element, so a
// cleared text yields an empty string.
std::string Shown(const RedTextElement& t) {
    std::string s;
    for (int i = 0; i < t.GetTextLength(); ++i) s += static_cast<char>(t.GetText()[i]);
    return s;
}

using HudTexts = HudFixture;

// The raw 32 bits of a float, as an event's data word carries them. Passing the float itself to a
// uint32_t parameter would convert its value: 1.5f would arrive as 1, whereas its bits are
// 0x3FC00000.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST_F(HudTexts, NumberEventsShowInTheirFormats) {
    using V = std::vector<ChunkWriter::Value>;
    struct Case {
        const char* what;
        int32_t type;
        std::vector<std::pair<const char*, V>> props;
        // Read according to the event's type: float bits for a float event, a plain integer for a
        // count or a value.
        uint32_t word;
        const char* shown;
    };
    // Worked rows: 0.456 is 45.6 percent and rounds to 46. 2.25 is exact in binary, so one decimal
    // ties to the even 2.2. 3725 seconds are 1 * 3600 + 2 * 60 + 5. Minus 5 seconds wraps round
    // the day to 86395, or 23:59:55. FLT_MAX, 2147483647 and 0xFFFFFFFF are the infinite marks of
    // float, count and value events. 1e15 seconds make about 1.7e13 minutes, too many for 32 bits,
    // so dashes appear. A refused format leaves the default one in force.
    const Case cases[] = {
        {"percent rounds", HUD::kEventFloat, {{"Percent", V{1.0f}}}, Bits(0.456f), "46%"},
        {"infinite percent", HUD::kEventFloat, {{"Percent", V{1.0f}}}, Bits(FLT_MAX), "--%"},
        {"infinite count", HUD::kEventCount, {}, 2147483647u, "--"},
        {"infinite count, no dashes", HUD::kEventCount, {{"InfiniteDashes", V{0.0f}}}, 2147483647u, ""},
        {"infinite value", HUD::kEventValue, {}, 0xFFFFFFFFu, "--"},
        {"integer format", HUD::kEventValue, {{"IntegerFormat", V{"x%02d"}}}, 17u, "x17"},
        {"a count takes it too", HUD::kEventCount, {{"IntegerFormat", V{"x%02d"}}}, 7u, "x07"},
        {"float default", HUD::kEventFloat, {}, Bits(1.5f), "1.500000"},
        {"float format", HUD::kEventFloat, {{"FloatFormat", V{"%.1f"}}}, Bits(2.25f), "2.2"},
        {"time", HUD::kEventFloat, {{"NumberToTime", V{"%h:%02m:%02s"}}}, Bits(3725.0f), "1:02:05"},
        {"negative time", HUD::kEventFloat, {{"NumberToTime", V{"%h:%02m:%02s"}}}, Bits(-5.0f), "23:59:55"},
        {"time of a count", HUD::kEventCount, {{"NumberToTime", V{"%m:%02s"}}}, 125u, "2:05"},
        {"seconds in the float format", HUD::kEventFloat,
         {{"NumberToTime", V{"%m:%02s"}}, {"FloatFormat", V{"%04.1f"}}}, Bits(125.5f), "2:05.5"},
        {"an abandoned conversion", HUD::kEventFloat,
         {{"NumberToTime", V{"%xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}}}, Bits(1.0f), "xxxxxxxxxxx"},
        {"an infinite time", HUD::kEventFloat, {{"NumberToTime", V{"%m:%02s"}}}, Bits(INFINITY), "--"},
        {"minutes past 32 bits", HUD::kEventFloat, {{"NumberToTime", V{"%m"}}}, Bits(1e15f), "--"},
        {"a refused integer format", HUD::kEventValue, {{"IntegerFormat", V{"%n"}}}, 5u, "5"},
        {"two conversions refused", HUD::kEventValue, {{"IntegerFormat", V{"%s%s"}}}, 6u, "6"},
        {"a float format for integers refused", HUD::kEventValue, {{"IntegerFormat", V{"%f"}}}, 8u, "8"},
        {"a star refused", HUD::kEventFloat, {{"FloatFormat", V{"%*f"}}}, Bits(0.5f), "0.500000"},
        {"a refused time conversion", HUD::kEventFloat, {{"NumberToTime", V{"%lm"}}}, Bits(120.0f), "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs "tst.number" with its own type and a text without the last row's
        // properties, so the whole HUD is rebuilt.
        StopHud();
        StartHud(1);
        HUD::Event* e = HUD::Event::Create(c.type, "tst.number");
        ASSERT_NE(e, nullptr);
        HudLayout l;
        l.Item("FileInfo", "tst").End();
        l.Item("Text", "t");
        l.Prop("EventNumber", {"tst.number"});
        // Prop() takes an initializer_list, which cannot be built from a vector at run time, so
        // the record goes straight to the writer under its hashed name.
        for (const auto& p : c.props) l.Writer().Property(HashName(p.first), p.second.data(), p.second.size(), ChunkTag("DATA"));
        l.End();
        Load(l);
        // The cast gives null both for a missing element and for one of another class, so the
        // check below covers either case.
        auto* t = dynamic_cast<HUD::ElementText*>(HUD::Element::FindByHash(HashName("t")));
        ASSERT_NE(t, nullptr);
        HUD::EventData(e, c.word).Fire();
        EXPECT_EQ(Shown(*t), c.shown);
    }
}

// Checks the rule twice: first by asking IsNumberFormat directly, then through a layout, where a
// refused format must leave the element with none.
TEST_F(HudTexts, RefusedFormatsAreDroppedAtLoad) {
    struct Case {
        const char* format;
        HUD::NumberFormatClass cls;
        bool accepted;
    };
    // An accepted format has exactly one conversion of its class. Flags, a width, a precision,
    // literal text and "%%" may surround it. A length modifier, a star, a second conversion or no
    // conversion at all is refused: the formatter is given one number, so a star or a second
    // conversion would read an argument that was never passed.
    const Case cases[] = {
        {"x%02d", HUD::kIntegerFormat, true},   {"%+5i%%", HUD::kIntegerFormat, true},
        {"%X", HUD::kIntegerFormat, true},      {"%n", HUD::kIntegerFormat, false},
        {"%s%s", HUD::kIntegerFormat, false},   {"%d%d", HUD::kIntegerFormat, false},
        {"%ld", HUD::kIntegerFormat, false},    {"%*d", HUD::kIntegerFormat, false},
        {"plain", HUD::kIntegerFormat, false},  {"%.2f", HUD::kFloatFormat, true},
        {"%e", HUD::kFloatFormat, true},        {"%d", HUD::kFloatFormat, false},
        {"%.2f%n", HUD::kFloatFormat, false},   {"%", HUD::kFloatFormat, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(HUD::IsNumberFormat(c.format, c.cls), c.accepted);
    }
    HUD::Event::Create(HUD::kEventValue, "tst.number");
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("Text", "t").Prop("IntegerFormat", {"%n"}).Prop("FloatFormat", {"%s"}).End();
    Load(l);
    auto* t = dynamic_cast<HUD::ElementText*>(HUD::Element::FindByHash(HashName("t")));
    ASSERT_NE(t, nullptr);
    // Null means the default format is used, which is why "%n" shows 5 as "5" in the table of the
    // first test.
    EXPECT_EQ(t->GetIntegerFormat(), nullptr);
    EXPECT_EQ(t->GetFloatFormat(), nullptr);
}

TEST_F(HudTexts, IntegerFormatsWriteWhatSnprintfWrites) {
    // Includes flag pairs where one cancels the other: "%-05d" and "%0-3d" pad with spaces on the
    // right, because minus overrides zero.
    const char* formats[] = {"%d", "%02d", "%5d", "%-4d", "%05d", "%-05d", "%0-3d", "%999d", "%+d", "% 3d",
                             "%.3d", "%x", "x%02d", "%3d%%"};
    // INT_MIN is here because its magnitude does not fit an int, so a formatter that simply
    // negates the value would overflow.
    const int values[] = {0, 7, -7, 42, 12345, -12345, INT_MAX, INT_MIN};
    for (const char* f : formats)
        for (int v : values) {
            SCOPED_TRACE(std::string(f) + " of " + std::to_string(v));
            // Room for the longest number text and its terminator. snprintf cuts at this size, so
            // FormatInteger has to cut a wider result at the same length.
            char shown[HUD::kMaxNumberText + 1];
            char expected[HUD::kMaxNumberText + 1];
            HUD::FormatInteger(shown, f, v);
            std::snprintf(expected, sizeof expected, f, v);
            EXPECT_STREQ(shown, expected);
        }
}

// Guards any shortcut that skips formatting when the value equals the last one: the shortcut must
// be dropped once something else has changed the text or its format.
TEST_F(HudTexts, ARepeatedNumberShowsAgainAfterAnotherTextOrAFormatChange) {
    HUD::Event* number = HUD::Event::Create(HUD::kEventCount, "tst.number");
    HUD::Event* text = HUD::Event::Create(HUD::kEventText, "tst.text");
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("Text", "t").Prop("EventNumber", {"tst.number"}).Prop("EventText", {"tst.text"}).End();
    Load(l);
    auto* t = dynamic_cast<HUD::ElementText*>(HUD::Element::FindByHash(HashName("t")));
    ASSERT_NE(t, nullptr);
    HUD::EventData(number, 99u).Fire();
    HUD::EventData(number, 99u).Fire();
    EXPECT_EQ(Shown(*t), "99");
    HUD::EventData d;
    d.SetText(text, u"Hello");
    d.Fire();
    // The number is the same as before, yet the text now reads "Hello", so it has to be written
    // again.
    HUD::EventData(number, 99u).Fire();
    EXPECT_EQ(Shown(*t), "99") << "the same value after a text event";
    HUD::EventData(number, 2147483647u).Fire();
    EXPECT_EQ(Shown(*t), "--");
    // A default-constructed value serves as "off" for the flag.
    HUD::PropertyValue off;
    ASSERT_TRUE(t->SetPropertyValue(HashName("InfiniteDashes"), off));
    HUD::EventData(number, 2147483647u).Fire();
    EXPECT_EQ(Shown(*t), "") << "the same value after the flag changed";
}

TEST_F(HudTexts, AlignmentRecordsKeepTheAxisTheyDoNotName) {
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    // "Right" replaces "Center", but "Middle" changes nothing on the vertical axis, which stays at
    // "Baseline" from the first record.
    l.Item("Text", "t").Prop("TextAlignment", {"Center", "Baseline"}).Prop("TextAlignment", {"Right", "Middle"});
    l.Prop("TextClip", {"Vertical"}).Prop("TextBreak", {"Word"}).End();
    Load(l);
    auto* t = dynamic_cast<HUD::ElementText*>(HUD::Element::FindByHash(HashName("t")));
    ASSERT_NE(t, nullptr);
    int h, v;
    t->GetJustify(&h, &v);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(t->GetTextClip(), 0);
    EXPECT_EQ(t->GetTextBreak(), 1);
    // The clip is still 0 after the "Vertical" record and is left out of the written text, while
    // the break and the merged alignment appear.
    EXPECT_EQ(WrittenText([&](FileStream& s) { t->WriteProperties(s, 0); }),
              "TextBreak(\"Word\")\nTextAlignment(\"Right\", \"Baseline\")\n");
}

TEST_F(HudTexts, TextEventsSetTheTextAndOthersLeaveIt) {
    HUD::Event* text = HUD::Event::Create(HUD::kEventText, "tst.text");
    HUD::Event* key = HUD::Event::Create(HUD::kEventValue, "tst.key");
    HUD::Event* colour = HUD::Event::Create(HUD::kEventColor, "tst.colour");
    HudLayout l;
    l.Item("FileInfo", "tst").End();
    l.Item("Text", "t").Prop("Text", {"tst.no.such.key"}).End();
    Load(l);
    auto* t = dynamic_cast<HUD::ElementText*>(HUD::Element::FindByHash(HashName("t")));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Shown(*t), "tst.no.such.key") << "a key without a text shows itself";
    // Attaches the element's text listener directly instead of through an "EventText" record, so
    // one element can be tried with events of three types.
    HUD::EventListener::AttachByName("tst.text", &t->GetTextListener());
    HUD::EventData d;
    d.SetText(text, u"Hello");
    d.Fire();
    EXPECT_EQ(Shown(*t), "Hello");
    d.SetText(text, nullptr);
    d.Fire();
    EXPECT_EQ(Shown(*t), "");
    HUD::EventListener::AttachByName("tst.key", &t->GetTextListener());
    // A value event carries the hash of a text key. Unlike the "Text" record above, which can show
    // its key, a bare hash has no name to show, so "[NULL]" appears.
    HUD::EventData(key, HashName("tst.missing")).Fire();
    EXPECT_EQ(Shown(*t), "[NULL]");
    HUD::EventListener::AttachByName("tst.colour", &t->GetTextListener());
    const uint32_t red = 0xFFFF0000u;
    d.SetColor(colour, &red);
    d.Fire();
    // The data word of a colour event is a pointer to a colour. Reading it as a text or a key
    // would be wrong, so the former text stays.
    EXPECT_EQ(Shown(*t), "[NULL]");
}

}  // namespace
