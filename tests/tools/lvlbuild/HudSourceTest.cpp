// HUD layout sources: the text form compiled into a "hud_" chunk record by
// record, the sample layouts read by the HUD, saved by it and compiled again
// to the same bytes (the map and target layout's compound items written
// inside their elements), and malformed layouts stopped with their line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedTextElement.h"
#include "Source/control/CameraManager.h"
#include "Source/hud/ElementTarget.h"
#include "Source/hud/ElementVehicleSeating.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudElementBitmapBase.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudManager.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "support/ReadTextFile.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// The "hud_" chunk a one-line description builds under `root`, without the root chunk's header.
std::vector<uint8_t> CompileLayout(const std::string& root, const std::string& file, std::string* errors = nullptr) {
    // The builder resolves `file` against `root`, so a layout saved into a temporary folder
    // compiles the same way as one under the source tree's data folder.
    LevelBuilder b(root);
    const bool ok = b.BuildText("hud \"" + file + "\"\n", "t.lvl.txt");
    // The log is handed out before the result is looked at, so a caller that gets an empty vector
    // still has the reason; earlier text in `errors` is replaced on each call.
    if (errors != nullptr) *errors = b.Log().Text();
    // An empty vector stands for a failed build, which is why callers test empty() before using
    // the bytes.
    if (!ok) return {};
    const std::vector<uint8_t>& all = b.Output().Bytes();
    // The first 8 bytes are the root chunk's header; what follows starts at the "hud_" chunk, the
    // form FileChunk::Open is given in the tests below. This relies on a successful build having
    // written at least that header.
    return std::vector<uint8_t>(all.begin() + 8, all.end());
}

// Compares the builder's output with a chunk put together by hand, byte for byte, so the order of
// records, their nesting and their value encoding all count. The source mixes both comment styles,
// a negative number and a text argument; neither comment may leave a record.
TEST(HudSource, RecordsAndScopesAsTheHudReadsThem) {
    TempFolder dir("sk_hud_source");
    dir.Write("a.hud", "# a comment\nGroup(\"g\")\n{\n    Rect(1, -2.5, \"Left\")   // trailing\n}\n");
    std::string errors;
    const std::vector<uint8_t> bytes = CompileLayout(dir.Path(), "a.hud", &errors);
    ASSERT_FALSE(bytes.empty()) << errors;
    // A declaration with a scope becomes two neighbours inside "hud_": the item's own property
    // record, then a "SCOP" chunk holding the records between its braces. Moving Rect out of SCOP
    // would describe a different layout.
    ChunkWriter w;
    w.Begin("hud_");
    w.Property("Group", {"g"}, ChunkTag("DATA"));
    w.Begin("SCOP");
    w.Property("Rect", {1.0f, -2.5f, "Left"}, ChunkTag("DATA"));
    w.End();
    w.End();
    EXPECT_EQ(bytes, w.Bytes());
}

// Each malformed text has to yield no bytes at all and a log naming the problem. The line given is
// where the parser notices it, which can be later than the line at fault.
TEST(HudSource, MalformedLayoutsStopTheBuildAtTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::string big = "Group(\"g\") { Name(\"" + std::string(600, 'x') + "\") }";
    // 34 scopes, two past the limit of 32, with as many closing braces, so depth is the only thing
    // wrong with the text.
    std::string deep;
    for (int i = 0; i < 34; ++i) deep += "Group(\"g\") {\n";
    for (int i = 0; i < 34; ++i) deep += "}\n";
    const Case cases[] = {
        {"Group(\"g\")\n", "t.hud:2: an item declaration needs its { scope }"},
        {"Group(\"g\") {\n Rect(1, 2\n}\n", "t.hud:3: ',' or ')' was expected"},
        {"Group(\"g\") {\n Rect(1e99)\n}\n", "t.hud:2: not a finite number"},
        {"Group(\"g\") {\n Name(\"open)\n}\n", "t.hud:2: text without its closing quote"},
        {"Group(\"g\") {\n", "t.hud:2: '}' is missing"},
        {"Group(\"g\") { Rect(1) } $", "t.hud:1: unexpected character '$'"},
        {"(1)", "t.hud:1: a kind or property name was expected"},
        {big.c_str(), "t.hud:1: the record's values and texts pass 512 bytes"},
        {deep.c_str(), "scopes nest deeper than 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempFolder dir("sk_hud_bad");
        dir.Write("t.hud", c.text);
        std::string errors;
        EXPECT_TRUE(CompileLayout(dir.Path(), "t.hud", &errors).empty());
        // Searches for the message as a part of the log, so whatever else the builder logs around
        // it does not matter.
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

// Compile, load, save, compile: the sample's bytes come back.
TEST(HudSource, TheSampleLayoutSurvivesTheEditorsSave) {
    const std::string data = std::string(SK_SOURCE_DIR) + "/data";
    std::string errors;
    std::vector<uint8_t> compiled = CompileLayout(data, "hud/tst1.hud", &errors);
    ASSERT_FALSE(compiled.empty()) << errors;

    // The screen size and camera manager are set up before the HUD, and taken down after it in
    // reverse order; the other HUD tests here keep to the same order.
    RedInterface::Screen().SetScreenSize(800, 600);
    CreateCameraManager(1);
    HUD::Manager::Setup();
    FileStream stream;
    stream.OpenMemory(compiled.data(), static_cast<uint32_t>(compiled.size()));
    FileChunk chunk;
    ASSERT_TRUE(chunk.Open(stream, "tst1.hud"));
    EXPECT_TRUE(HUD::Manager::LoadChunk(chunk));
    EXPECT_EQ(HUD::Manager::GetLayoutCount(), 1u);
    // Elements are looked up by the hash of their name across the loaded HUD, not through the
    // layout they came from.
    const HUD::Element* frame = HUD::Element::FindByHash(HashName("tst1_frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetViewport(), 1) << "the viewport item's copy for view 1";
    TempFolder dir("sk_hud_saved");
    EXPECT_TRUE(HUD::Manager::SaveFilesIn(dir.Path().c_str()));
    // The HUD can go before the comparisons, since they need only the saved file, the sample and
    // the bytes in `compiled`.
    HUD::Manager::Teardown();
    DestroyCameraManager();
    RedInterface::Screen().SetScreenSize(0, 0);

    // The sample must itself be kept in the form the save writes. Adding a comment to it, for
    // instance, would fail this check although the compiled bytes stay the same, because comments
    // do not reach the chunk.
    EXPECT_EQ(ReadTextFile(dir.Path() + "/tst1.hud"), ReadTextFile(data + "/hud/tst1.hud")) << "written as authored";
    // Compiling the saved text checks the other half of the trip: equal bytes mean that no record
    // was lost, added or reordered by loading and saving.
    EXPECT_EQ(CompileLayout(dir.Path(), "tst1.hud", &errors), compiled) << errors;
}

// Whether the element and every group above it are drawn.
bool Shown(const char* name) {
    // An unknown name counts as not shown. A misspelt name would therefore pass a "hidden" check,
    // and it is the later check for "shown" that catches it.
    const HUD::Element* e = HUD::Element::FindByHash(HashName(name));
    const RedInterfaceElement* i = e != nullptr ? e->GetInterfaceElement() : nullptr;
    if (i == nullptr) return false;
    // IsVisible is asked of each level in turn, so a text whose own flag is on still counts as
    // hidden when the pop-up group around it is off.
    for (; i != nullptr; i = i->GetParent())
        if (!i->IsVisible()) return false;
    return true;
}

// The sample's pop-up panels, tool-tip line and hero offer show on the events the displays fire and go on
// their disables, with the texts the events carry.
TEST(HudSource, TheSamplePanelsShowOnTheDisplaysEventsAndGoOnTheirDisables) {
    std::string errors;
    std::vector<uint8_t> compiled = CompileLayout(std::string(SK_SOURCE_DIR) + "/data", "hud/tst1.hud", &errors);
    ASSERT_FALSE(compiled.empty()) << errors;
    RedInterface::Screen().SetScreenSize(800, 600);
    CreateCameraManager(1);
    HUD::Manager::Setup();
    FileStream stream;
    stream.OpenMemory(compiled.data(), static_cast<uint32_t>(compiled.size()));
    FileChunk chunk;
    ASSERT_TRUE(chunk.Open(stream, "tst1.hud"));
    ASSERT_TRUE(HUD::Manager::LoadChunk(chunk));
    HUD::Manager::UpdateEditor(0.0f);
    // A row carries either a key or a text: a non-null `text` decides for the text event and `key`
    // is then ignored, as in the hero offer's row with its 0.
    struct Case {
        const char* event;
        uint32_t key;              // a value event's text key
        const char16_t* text;      // else a text event's text
        const char* panel;
        const char* textElement;
        const char* disable;
    };
    // The tool-tip is one element, so its row names the same element as panel and as text. The
    // rows run in turn on a single loaded HUD, so state left by one row is still there for the
    // next.
    const Case cases[] = {
        {"hintPopup", HashName("level.tst1.hint1"), nullptr, "tst1_hint_popup", "tst1_hint_popup_text", "hintPopup.disable"},
        {"objectivePopup", HashName("level.tst1.objectives.2.popup"), nullptr, "tst1_objective_popup",
         "tst1_objective_popup_text", "objectivePopup.disable"},
        {"selectionPopup", HashName("level.tstpopup.choice"), nullptr, "tst1_selection_popup",
         "tst1_selection_popup_text", "selectionPopup.disable"},
        {"player1.tooltips", 0xF25A2919u, nullptr, "tst1_tooltip", "tst1_tooltip", "player1.tooltips.disable"},
        {"player1.heroSelect.message", 0, u"You may play Tarn Vosk", "tst1_hero_offer", "tst1_hero_offer_text",
         "player1.heroSelect.disable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_FALSE(Shown(c.textElement)) << "before its event";
        HUD::Event* event = HUD::Event::FindByHash(HashName(c.event));
        ASSERT_NE(event, nullptr);
        HUD::EventData d;
        // The key travels as a signed integer with its 32 bits unchanged: 0xF25A2919 goes in as a
        // negative number, and the text check below shows that it is still looked up as the same
        // key.
        if (c.text != nullptr)
            d.SetPointer(event, c.text);
        else
            d.SetInt(event, static_cast<int32_t>(c.key));
        d.Fire();
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_TRUE(Shown(c.textElement));
        // The cast gives null when the element is drawn by something other than a text, which the
        // next check reports.
        const auto* text = dynamic_cast<const RedTextElement*>(
            HUD::Element::FindByHash(HashName(c.textElement))->GetInterfaceElement());
        ASSERT_NE(text, nullptr);
        // Both sides become strings so that characters are compared, not pointers. For a key the
        // expected text comes from Localize, so the test does not depend on the wording or
        // language of the entry.
        EXPECT_EQ(std::u16string(text->GetText()), std::u16string(c.text != nullptr ? c.text : Localize(c.key)));
        HUD::EventData off;
        // Hiding is an event of its own, fired with the value 1. It does not matter whether the
        // layout hides the text or the group around it, since Shown looks at both.
        off.SetInt(HUD::Event::FindByHash(HashName(c.disable)), 1);
        off.Fire();
        EXPECT_FALSE(Shown(c.textElement)) << "after " << c.disable;
    }
    HUD::Manager::Teardown();
    DestroyCameraManager();
    RedInterface::Screen().SetScreenSize(0, 0);
}

}  // namespace

// The map and target layout: a map's 27 children and a target element's 24 templates are written inside
// their element under their layout names (no top-level "Unnamed" item), and what the save wrote loads
// back to the same save and the same authored looks.
TEST(HudSource, TheMapsChildrenAndTheTargetTemplatesAreWrittenInsideTheirElements) {
    const std::string data = std::string(SK_SOURCE_DIR) + "/data";
    std::string errors;
    const std::vector<uint8_t> compiled = CompileLayout(data, "hud/tst1_map.hud", &errors);
    ASSERT_FALSE(compiled.empty()) << errors;
    RedInterface::Screen().SetScreenSize(800, 600);
    CreateCameraManager(1);
    // Load one layout's bytes, check the looks the layout gave, save into a fresh folder.
    auto round = [&](const std::vector<uint8_t>& bytes, const TempFolder& into) {
        // Setup and Teardown sit inside the round, so the second load starts from a HUD without
        // the first one's elements and the lookups by name cannot find leftovers.
        HUD::Manager::Setup();
        FileStream stream;
        // The cast only satisfies OpenMemory's parameter type; the stream is used for reading
        // here.
        stream.OpenMemory(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        FileChunk chunk;
        EXPECT_TRUE(chunk.Open(stream, "tst1_map.hud"));
        EXPECT_TRUE(HUD::Manager::LoadChunk(chunk));
        struct Look {
            const char* element;
            const char* bitmap;
            float width;
        };
        // Children are found under the owner's name, a dot and their own name, while the file
        // holds only the last part. PostSmall and PostLarge share a bitmap but differ in width, 10
        // against 14, so looks swapped between the two would show.
        const Look looks[] = {{"tst1_map.PostSmall", "hud_icon_post", 10.0f},
                              {"tst1_map.PostLarge", "hud_icon_post", 14.0f},
                              {"tst1_map.TargetSpawn", "hud_icon_soldier", 6.0f},
                              {"tst1_map.PostSelectSpawn", "hud_icon_flash", 14.0f},
                              {"tst1_targets.HintOnScreen", "hud_target_hint", 16.0f},
                              {"tst1_targets.LockedOnScreen", "hud_target_corner", 8.0f}};
        for (const Look& l : looks) {
            auto* e = dynamic_cast<HUD::ElementBitmapBase*>(HUD::Element::FindByHash(HashName(l.element)));
            ASSERT_NE(e, nullptr) << l.element;
            float x0, y0, x1, y1;
            // The width is taken as the difference of the corners, so the check holds wherever the
            // bitmap is placed.
            e->GetBitmap()->GetRect(&x0, &y0, &x1, &y1);
            EXPECT_FLOAT_EQ(x1 - x0, l.width) << l.element;
            EXPECT_STREQ(e->GetBitmapName(), l.bitmap) << l.element;
        }
        auto* hint = dynamic_cast<HUD::ElementTarget::Target*>(HUD::Element::FindByHash(HashName("tst1_targets.HintOnScreen")));
        ASSERT_NE(hint, nullptr);
        EXPECT_FLOAT_EQ(hint->minScale, 1.2f);
        // The mask drops the top byte, alpha, and leaves red 0xDF, green 0x20 and blue 0x20 to
        // compare.
        EXPECT_EQ(hint->GetBaseColor() & 0x00FFFFFFu, 0xDF2020u);
        auto* backdrop = dynamic_cast<HUD::Element*>(HUD::Element::FindByHash(HashName("tst1_map.BackdropSmall")));
        ASSERT_NE(backdrop, nullptr);
        EXPECT_FLOAT_EQ(backdrop->GetAlpha(), 0.85f);
        EXPECT_TRUE(HUD::Manager::SaveFilesIn(into.Path().c_str()));
        HUD::Manager::Teardown();
    };
    TempFolder first("sk_hud_map_saved"), second("sk_hud_map_saved_again");
    round(compiled, first);
    const std::string written = ReadTextFile(first.Path() + "/tst1_map.hud");
    EXPECT_EQ(written.find("Unnamed"), std::string::npos) << written;
    // The children sit inside the map's scope, the templates inside the target element's.
    const size_t map = written.find("Map(\"tst1_map\")"), target = written.find("Target(\"tst1_targets\")");
    ASSERT_NE(map, std::string::npos) << written;
    ASSERT_NE(target, std::string::npos) << written;
    // Nesting is judged by position in the text: a child must come after the map's declaration and
    // before the target element's. This depends on the map being written ahead of the target
    // element.
    for (const char* child : {"BitmapMasked(\"BackdropSmall\")", "Model3D(\"PlayerFOVLarge\")", "Bitmap(\"PostSelectSpawn\")",
                              "Text(\"PostTextSpawn\")", "Bitmap(\"NorthSmall\")"}) {
        const size_t at = written.find(child);
        EXPECT_TRUE(at != std::string::npos && at > map && at < target) << child;
    }
    for (const char* name : {"TargetIcon(\"ObjectiveOnScreen\")", "TargetIcon(\"HintOnScreen\")", "TargetIcon(\"HintFlagOffScreenBehind\")"})
        EXPECT_GT(written.find(name), target) << name;
    const std::vector<uint8_t> again = CompileLayout(first.Path(), "tst1_map.hud", &errors);
    ASSERT_FALSE(again.empty()) << errors;
    // The second round repeats the look checks on the layout compiled from the save, so a value
    // lost in writing is caught even where both saves would agree with each other.
    round(again, second);
    // The comparison is with the first save, not with the authored sample, which unlike tst1.hud
    // need not match the save's formatting.
    EXPECT_EQ(ReadTextFile(second.Path() + "/tst1_map.hud"), written) << "what was saved reads back the same";
    DestroyCameraManager();
    RedInterface::Screen().SetScreenSize(0, 0);
}

// A seating element on a wide screen takes the wide-screen fit off its group
// while it is written and puts it back: saved and read again, twice, it
// stands where it stood, and its parts are written inside it.
TEST(HudSource, ASeatingElementSavedOnAWideScreenStaysWhereItWas) {
    TempFolder source("sk_hud_seating");
    source.Write("tstseat.hud",
                 "FileInfo(\"tstseat\")\n{\n}\n\n"
                 "VehicleSeating(\"player1seating\")\n{\n"
                 "    EventPlayerIndex(\"player1.index\")\n"
                 "    Position(0.250000, 0.500000, 0.000000, \"Viewport\")\n"
                 "    SelfText(\"SelfText\")\n    {\n        Color(90, 230, 90)\n    }\n"
                 "}\n");
    // 800 by 450 is 16:9, where the 800 by 600 of the tests above is 4:3; the wide-screen fit
    // comes into play only on the former.
    RedInterface::Screen().SetScreenSize(800, 450);
    CreateCameraManager(1);
    std::string errors;
    std::vector<uint8_t> bytes = CompileLayout(source.Path(), "tstseat.hud", &errors);
    ASSERT_FALSE(bytes.empty()) << errors;
    TempFolder first("sk_hud_seating_a"), second("sk_hud_seating_b");
    const TempFolder* saves[2] = {&first, &second};
    float x[2] = {};
    // Round 0 loads the authored text and round 1 loads what round 0 saved, through `bytes`, which
    // is refilled at the end of each pass.
    for (int round = 0; round < 2; ++round) {
        HUD::Manager::Setup();
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk chunk;
        ASSERT_TRUE(chunk.Open(stream, "tstseat.hud"));
        ASSERT_TRUE(HUD::Manager::LoadChunk(chunk));
        auto* seating = dynamic_cast<HUD::ElementVehicleSeating*>(HUD::Element::FindByHash(HashName("player1seating")));
        ASSERT_NE(seating, nullptr);
        // With a factor of 1 taking the fit off would change nothing, and the position checks
        // below would pass without testing it.
        ASSERT_NE(seating->WidescreenFactor(), 1.0f) << "a wide screen";
        // Row 3 of the matrix holds the translation, so m[3][0] is the group's x with the fit
        // applied.
        x[round] = seating->RedGroupElement::GetMatrix().m[3][0];
        ASSERT_TRUE(HUD::Manager::SaveFilesIn(saves[round]->Path().c_str()));
        EXPECT_FLOAT_EQ(seating->RedGroupElement::GetMatrix().m[3][0], x[round]) << "set back after writing";
        const HUD::ElementText* self = seating->GetTemplateText(HUD::ElementVehicleSeating::kSeatSelf);
        // Color(90, 230, 90) gives the bytes 5A, E6 and 5A, and a colour written without alpha
        // comes out opaque, FF.
        EXPECT_EQ(self->GetBaseColor(), 0xFF5AE65Au);
        EXPECT_FLOAT_EQ(self->RedTextElement::GetMatrix().m[3][0], 0.0f) << "a look inside the group takes no fit";
        HUD::Manager::Teardown();
        bytes = CompileLayout(saves[round]->Path(), "tstseat.hud", &errors);
        ASSERT_FALSE(bytes.empty()) << errors;
    }
    // Had the fit been left on while writing, the saved position would contain it and loading
    // would apply it again, moving the element further with each save.
    EXPECT_FLOAT_EQ(x[1], x[0]);
    const std::string written = ReadTextFile(saves[0]->Path() + "/tstseat.hud");
    EXPECT_EQ(ReadTextFile(saves[1]->Path() + "/tstseat.hud"), written);
    // The file must hold the authored 0.25, not the fitted x that was on screen when it was saved.
    EXPECT_NE(written.find("Position(0.250000, 0.500000, 0.000000, \"Viewport\")"), std::string::npos) << written;
    // The newline and four spaces show that the part is written one scope deep; a top-level item
    // would start at the margin.
    EXPECT_NE(written.find("\n    SelfText(\"SelfText\")"), std::string::npos) << written;
    DestroyCameraManager();
    RedInterface::Screen().SetScreenSize(0, 0);
}
