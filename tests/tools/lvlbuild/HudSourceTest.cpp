// HUD layout sources: the text form compiled into a "hud_" chunk record by
// record, the sample layout read by the HUD, saved by it and compiled again
// to the same bytes, and malformed layouts stopped with their line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Graphics/interface/RedInterface.h"
#include "Source/control/CameraManager.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudManager.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/ReadTextFile.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// The "hud_" chunk a one-line description builds under `root`, without the root chunk's header.
std::vector<uint8_t> CompileLayout(const std::string& root, const std::string& file, std::string* errors = nullptr) {
    LevelBuilder b(root);
    const bool ok = b.BuildText("hud \"" + file + "\"\n", "t.lvl.txt");
    if (errors != nullptr) *errors = b.Log().Text();
    if (!ok) return {};
    const std::vector<uint8_t>& all = b.Output().Bytes();
    return std::vector<uint8_t>(all.begin() + 8, all.end());
}

TEST(HudSource, RecordsAndScopesAsTheHudReadsThem) {
    TempFolder dir("sk_hud_source");
    dir.Write("a.hud", "# a comment\nGroup(\"g\")\n{\n    Rect(1, -2.5, \"Left\")   // trailing\n}\n");
    std::string errors;
    const std::vector<uint8_t> bytes = CompileLayout(dir.Path(), "a.hud", &errors);
    ASSERT_FALSE(bytes.empty()) << errors;
    ChunkWriter w;
    w.Begin("hud_");
    w.Property("Group", {"g"}, ChunkTag("DATA"));
    w.Begin("SCOP");
    w.Property("Rect", {1.0f, -2.5f, "Left"}, ChunkTag("DATA"));
    w.End();
    w.End();
    EXPECT_EQ(bytes, w.Bytes());
}

TEST(HudSource, MalformedLayoutsStopTheBuildAtTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::string big = "Group(\"g\") { Name(\"" + std::string(600, 'x') + "\") }";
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
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

// Compile, load, save, compile: the sample's bytes come back.
TEST(HudSource, TheSampleLayoutSurvivesTheEditorsSave) {
    const std::string data = std::string(SK_SOURCE_DIR) + "/data";
    std::string errors;
    std::vector<uint8_t> compiled = CompileLayout(data, "hud/tst1.hud", &errors);
    ASSERT_FALSE(compiled.empty()) << errors;

    RedInterface::Screen().SetScreenSize(800, 600);
    CreateCameraManager(1);
    HUD::Manager::Setup();
    FileStream stream;
    stream.OpenMemory(compiled.data(), static_cast<uint32_t>(compiled.size()));
    FileChunk chunk;
    ASSERT_TRUE(chunk.Open(stream, "tst1.hud"));
    EXPECT_TRUE(HUD::Manager::LoadChunk(chunk));
    EXPECT_EQ(HUD::Manager::GetLayoutCount(), 1u);
    const HUD::Element* frame = HUD::Element::FindByHash(HashName("tst1_frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetViewport(), 1) << "the viewport item's copy for view 1";
    TempFolder dir("sk_hud_saved");
    EXPECT_TRUE(HUD::Manager::SaveFilesIn(dir.Path().c_str()));
    HUD::Manager::Teardown();
    DestroyCameraManager();
    RedInterface::Screen().SetScreenSize(0, 0);

    EXPECT_EQ(ReadTextFile(dir.Path() + "/tst1.hud"), ReadTextFile(data + "/hud/tst1.hud")) << "written as authored";
    EXPECT_EQ(CompileLayout(dir.Path(), "tst1.hud", &errors), compiled) << errors;
}

}  // namespace
