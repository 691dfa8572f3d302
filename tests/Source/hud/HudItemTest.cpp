// HUD items: enumeration names, the player renumbering of event names, the
// text writers, finding or making events, and an item's scope read from
// records (nested scopes, depth, foreign chunks, texts outside the record).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "Source/hud/HudEvent.h"
#include "Source/hud/HudItem.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "support/CapturedLog.h"
#include "tests/Source/hud/HudTestFixture.h"

namespace {

// The tests here call the HUD's naming and text writing functions directly and compare what comes
// back, while the item tests build a chunk in memory, load it into a ProbeItem through LoadScope
// and look at what the item recorded. The event name filter and the events are shared by the whole
// program, so a test that sets the filter or makes events puts them back before it ends. Without
// that the next test would see renumbered names or a wrong event count.
const char* const kModes[] = {"Pixels", "Screen", "Viewport"};

TEST(HudNames, EnumerationNamesMatchByTheirLength) {
    struct Case {
        const char* text;
        int index;
    };
    // Letter case is ignored and the comparison runs for the length of the enumeration name.
    // "Screens" therefore matches "Screen" after six letters and gives 1, while "Scr" is too short
    // for it and gives -1.
    const Case cases[] = {{"viewport", 2}, {"Scr", -1}, {"Screens", 1}, {"PIXELS", 0}, {"", -1}, {"Frame", -1}};
    for (const Case& c : cases) EXPECT_EQ(HUD::MatchEnumName(kModes, 3, c.text), c.index) << c.text;
    // A null text answers -1, the same as a name that is not in the table.
    EXPECT_EQ(HUD::MatchEnumName(kModes, 3, nullptr), -1);
}

TEST(HudNames, TheFilterRenumbersNamesThatBeginWithItsPrefix) {
    struct Case {
        const char* prefix;
        int number;
        const char* in;
        const char* out;
    };
    // The part of the prefix before "%d" must match; the digits after it are then replaced by the
    // number. "player12.ammo" with 3 loses both digits and becomes "player3.ammo", and
    // "player.health" gets a number although it had none.
    const Case cases[] = {
        {"player%d", 3, "player12.ammo", "player3.ammo"},
        {"player%d", 2, "player1.health", "player2.health"},
        {"player%d", 2, "player.health", "player2.health"},
        {"player%d", 2, "initialize", "initialize"},
        {"player%d", 2, "Player1.health", "Player1.health"},   // the prefix compares case-sensitively
        {nullptr, 2, "player1.health", "player1.health"},
    };
    for (const Case& c : cases) {
        HUD::SetEventNameFilter(c.prefix, c.number);
        char out[HUD::kMaxNameLength + 1];
        HUD::ExpandEventName(c.in, out);
        EXPECT_STREQ(out, c.out) << c.in;
    }
    HUD::SetEventNameFilter(nullptr, 0);
    // With no filter the name is copied as it is, but still cut: 700 characters come out as 511,
    // which leaves room for the terminator.
    const std::string longName(700, 'x');
    char out[HUD::kMaxNameLength + 1];
    HUD::ExpandEventName(longName.c_str(), out);
    EXPECT_EQ(std::string(out).size(), 511u);
}

TEST(HudNames, WritersLeaveOutDefaultsAndMinusZeroIsZero) {
    const std::string text = WrittenText([](FileStream& s) {
        HUD::WriteFloatProperty(s, 1, "Alpha", 1.0f, 1.0f);
        // Minus zero has other bits than zero but must count as equal to the default, or the text
        // would gain a pointless line.
        HUD::WriteFloatProperty(s, 1, "Alpha", -0.0f, 0.0f);
        HUD::WriteFloatProperty(s, 1, "Alpha", 0.5f, 1.0f);
        const float two[2] = {8.0f, 8.0f}, zero[2] = {0.0f, 0.0f}, minusZero[2] = {-0.0f, 0.0f};
        HUD::WriteFloat2Property(s, 2, "Border", minusZero, zero);
        HUD::WriteFloat2Property(s, 0, "Border", two, zero);
        HUD::WriteTextProperty(s, 0, "EventEnable", "", "");
        HUD::WriteTextProperty(s, 0, "BlendMode", "Alpha", "Alpha");
        HUD::WriteTextProperty(s, 0, "EventEnable", "initialize", "");
        const int32_t c[3] = {255, 0, 0}, white[3] = {255, 255, 255};
        HUD::WriteInt3Property(s, 0, "Color", white, white);
        HUD::WriteInt3Property(s, 0, "Color", c, white);
        HUD::WriteIntProperty(s, 3, "ZOrder", 128, 128);
    });
    // Four of the ten calls leave a line, because the other six pass a value equal to the default.
    // Each indent level is four spaces.
    EXPECT_EQ(text,
              "    Alpha(0.500000)\n"
              "Border(8.000000, 8.000000)\n"
              "EventEnable(\"initialize\")\n"
              "Color(255, 0, 0)\n");
}

TEST(HudNames, FindOrCreateEventMakesOneEventPerName) {
    // The second call differs in letter case and asks for another type, yet gets the first event
    // back with its type unchanged.
    HUD::Event* a = HUD::FindOrCreateEvent("tst.fadeOut", HUD::kEventTrigger);
    HUD::Event* b = HUD::FindOrCreateEvent("TST.FADEOUT", HUD::kEventFloat);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetType(), HUD::kEventTrigger);
    HUD::SetEventNameFilter("player%d", 2);
    // The filter applies before the lookup, so the event is made under the renumbered name.
    HUD::Event* c = HUD::FindOrCreateEvent("player1.gone", HUD::kEventTrigger);
    HUD::SetEventNameFilter(nullptr, 0);
    EXPECT_STREQ(c->GetName(), "player2.gone");
    EXPECT_EQ(HUD::Event::GetCount(), 2u);
    HUD::Event::DeleteAll();
}

// An item kind that records what its scope gave it.
class ProbeItem : public HUD::Item {
public:
    explicit ProbeItem(const char* name) : HUD::Item(name, nullptr, nullptr) {}
    bool SetPropertyValue(uint32_t, const HUD::PropertyValue&) override { return false; }
    bool GetPropertyValue(uint32_t, HUD::PropertyValue&) override { return false; }
    const char* GetEnumName(uint32_t, int) override { return nullptr; }
    // Each record's first value is read both as a text and as a number, so one probe serves the
    // scope tests and the text tests.
    bool ReadProperty(ChunkCursor&, const PropertyRecord& r) override {
        names.push_back(HUD::RecordText(r, 0));
        values.push_back(HUD::RecordFloat(r, 0, -1.0f));
        return true;
    }
    void FinishLoad() override { ++finished; }
    void WriteProperties(FileStream& s, int indent) override { HUD::WriteFloatProperty(s, indent, "Value", 2.0f, 0.0f); }
    std::vector<std::string> names;
    std::vector<float> values;
    int finished = 0;
};

// Reads the "SCOP" chunk at the start of the bytes into the item.
void LoadScope(HUD::Item& item, std::vector<uint8_t> bytes) {
    // The stream is opened on the vector's own memory, so the by-value parameter has to live until
    // Load returns.
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk scope;
    // A failed assertion leaves this helper but not the calling test, which would go on with an
    // item that read nothing.
    ASSERT_TRUE(scope.Open(stream, "test"));
    ChunkCursor cursor(0, scope);
    item.Load(cursor, nullptr, nullptr);
}

TEST(HudItems, NestedScopesAddToTheSameItemAndForeignChunksAreSkipped) {
    ChunkWriter w;
    w.Begin("SCOP");
    w.Property("A", {1.0f}, ChunkTag("DATA"));
    w.Begin("SCOP");
    w.Property("B", {2.0f}, ChunkTag("DATA"));
    w.End();
    w.U32Chunk("XTRA", 7);   // neither a record nor a scope
    w.Property("C", {3.0f}, ChunkTag("DATA"));
    w.End();
    ProbeItem item("probe");
    LoadScope(item, w.Bytes());
    EXPECT_EQ(item.values, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(item.finished, 1) << "placed once, after the whole scope";
}

TEST(HudItems, ScopesDeeperThan32AreSkippedWithOneLine) {
    ChunkWriter w;
    // Forty scopes, each inside the one before and each holding its own depth from 0 to 39, so the
    // last value read tells how far loading went.
    for (int depth = 0; depth < 40; ++depth) {
        w.Begin("SCOP");
        w.Property("Depth", {static_cast<float>(depth)}, ChunkTag("DATA"));
    }
    while (w.OpenDepth() > 0) w.End();
    CapturedLog log;
    ProbeItem item("deep");
    LoadScope(item, w.Bytes());
    ASSERT_EQ(item.values.size(), 33u) << "the item's own scope and 32 nested ones";
    EXPECT_EQ(item.values.back(), 32.0f);
    EXPECT_TRUE(log.Contains("deeper than 32")) << log.All();
    // The depth count has to be back at zero even after scopes were refused, since a later load
    // would otherwise start too deep.
    EXPECT_EQ(HUD::GetScopeDepth(), 0);
}

TEST(HudItems, ATextOutsideTheRecordReadsAsTheEmptyText) {
    struct Case {
        uint32_t offset;
        const char* text;
    };
    // One value (text offsets start at 4), a text block "ok\0xy" (no terminator after "xy").
    const Case cases[] = {{4, "ok"}, {7, ""}, {0, ""}, {3, ""}, {9, ""}, {0xFFFFFFFFu, ""}};
    for (const Case& c : cases) {
        ChunkWriter w;
        w.Begin("SCOP");
        // The record is a name hash, a count of one, the offset as its value, then the text size
        // and the text. The size is given to Bytes because a C string would end at the inner zero.
        // Offset 7 points at "xy", which has no terminator inside the record, and 9 is one past
        // the last byte.
        w.Begin("DATA").U32(HashName("Name")).U8(1).U32(c.offset).U32(5).Bytes("ok\0xy", 5).End();
        w.End();
        ProbeItem item("texts");
        LoadScope(item, w.Bytes());
        ASSERT_EQ(item.names.size(), 1u);
        EXPECT_EQ(item.names[0], c.text) << c.offset;
    }
}

TEST(HudItems, NamesAndLabelsAndTheSavedForm) {
    // The filter is needed just while the constructor runs, as the name is expanded there and
    // kept.
    HUD::SetEventNameFilter("player%d", 2);
    ProbeItem item("player1.box");
    HUD::SetEventNameFilter(nullptr, 0);
    EXPECT_STREQ(item.GetName(), "player2.box");
    EXPECT_EQ(item.GetNameHash(), HashName("player1.box")) << "the hash of the name as given";
    // Until a label is set, the label is the very same pointer as the name.
    EXPECT_EQ(item.GetLabel(), item.GetName());
    item.SetLabel("bar.Segment");
    EXPECT_STREQ(item.GetLabel(), "bar.Segment");
    // A new name replaces the label given earlier as well.
    item.SetName("other");
    EXPECT_STREQ(item.GetLabel(), "other");
    ProbeItem unnamed(nullptr);
    EXPECT_EQ(unnamed.GetName(), nullptr);
    EXPECT_EQ(unnamed.GetLabel(), nullptr);
    EXPECT_TRUE(item.IsActive());
    EXPECT_EQ(WrittenText([&](FileStream& s) { item.Save(s, 1, "Probe"); }),
              "    Probe(\"other\")\n    {\n        Value(2.000000)\n    }\n\n");
}

}  // namespace
