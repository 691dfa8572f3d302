// Prop sources: layers of definitions and path-prop blocks written as the
// records of a "prp_" chunk (keyword hash, value count, values, each block's
// records in the chunk after its record), walked back with the game's chunk
// reader; malformed lines stop the build with their line. The game's reader
// fills the prop layers from such level files: running weights, spacings,
// distances, lighting words, refused layers and definitions, and objects
// along a path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Graphics/PC/RedModel.h"
#include "Source/core/LevelLoader.h"
#include "Source/world/PathProps.h"
#include "Source/world/PropGenerator.h"
#include "Source/world/PropLayer.h"
#include "Source/world/PropModelMesh.h"
#include "Source/world/RedPath.h"
#include "Source/world/WorldLevelServices.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"
#include "support/TestRedModels.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// One record as the game reads it, and the records of the block after it.
struct Read {
    uint32_t keyword = 0;
    uint32_t count = 0;
    std::vector<uint32_t> words;   // the values' bytes as words (texts excepted)
    std::string text;              // a text value
    std::vector<Read> scope;
};

// The records of `chunk`: each "DATA" child, and the child after it as its block when that is not "DATA".
std::vector<Read> Records(FileChunk& chunk) {
    std::vector<Read> out;
    FileChunk child;
    while (chunk.NextChild(child)) {
        if (child.Tag() != ChunkTag("DATA")) {
            if (out.empty()) ADD_FAILURE() << "a block before any record";
            else out.back().scope = Records(child);
            continue;
        }
        Read r;
        r.keyword = child.ReadU32();
        r.count = child.ReadU8();
        if (r.keyword == HashName("Lighting")) {
            char text[256] = {};
            child.ReadString(text, sizeof text);
            r.text = text;
        } else {
            while (child.Remaining() >= 4) r.words.push_back(child.ReadU32());
        }
        out.push_back(r);
    }
    return out;
}

uint32_t Bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return u;
}

class PropSources : public ::testing::Test {
protected:
    bool Build(const std::string& props) {
        dir.Write("worlds/t.props", props);
        builder_ = std::make_unique<LevelBuilder>(dir.Path());
        return builder_->BuildText("props \"worlds/t.props\"\n", "t.lvl.txt");
    }
    std::vector<Read> Walk() {
        bytes_ = builder_->Output().Bytes();
        stream_.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        FileChunk root, prp;
        EXPECT_TRUE(root.Open(stream_, "t.lvl"));
        EXPECT_TRUE(root.NextChild(prp));
        EXPECT_EQ(prp.Tag(), ChunkTag("prp_"));
        return Records(prp);
    }
    std::string Errors() const { return builder_->Log().Text(); }

    TempFolder dir{"sk_props"};
    std::unique_ptr<LevelBuilder> builder_;
    std::vector<uint8_t> bytes_;
    FileStream stream_;
};

TEST_F(PropSources, LayersDefinitionsAndPathPropsBecomeRecordsWithTheirBlocks) {
    ASSERT_TRUE(Build("# rocks and bushes\n"
                      "layer 2 {\n"
                      "    spacing 0.5\n"
                      "    mesh tst_rock 60 {\n"
                      "        Scale 1.5\n"
                      "        Lighting Dyn\n"
                      "        Sound tst_wind 2 5\n"
                      "        Factors 0.8 1\n"
                      "        Collision\n"
                      "        0x1234ABCD 7\n"
                      "    }\n"
                      "    grasspatch tst_grass { }\n"
                      "    leafpatch tst_leaves 30\n"
                      "}\n"
                      "pathprops {\n"
                      "    path tst_road {\n"
                      "        spacing 18\n"
                      "        flip\n"
                      "        class tst_crate\n"
                      "    }\n"
                      "}\n"))
        << Errors();
    const std::vector<Read> top = Walk();
    ASSERT_EQ(top.size(), 2u);
    // The layer record (its index as a float) and its block.
    EXPECT_EQ(top[0].keyword, 0x07A640F6u);
    ASSERT_EQ(top[0].count, 1u);
    EXPECT_EQ(top[0].words[0], Bits(2.0f));
    const std::vector<Read>& layer = top[0].scope;
    ASSERT_EQ(layer.size(), 4u);
    EXPECT_EQ(layer[0].keyword, 0xDBE276E9u);
    EXPECT_EQ(layer[0].words[0], Bits(0.5f));
    // Each definition: a "Mesh" record, its block opening with its model or patch and distance.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(layer[i].keyword, HashName("Mesh")) << i;
    const std::vector<Read>& rock = layer[1].scope;
    ASSERT_EQ(rock.size(), 7u);
    EXPECT_EQ(rock[0].keyword, HashName("File"));
    ASSERT_EQ(rock[0].count, 2u);
    EXPECT_EQ(rock[0].words[0], HashName("tst_rock"));
    EXPECT_EQ(rock[0].words[1], Bits(60.0f));
    EXPECT_EQ(rock[1].keyword, HashName("Scale"));
    EXPECT_EQ(rock[2].keyword, HashName("Lighting"));
    EXPECT_EQ(rock[2].count, 1u);
    EXPECT_EQ(rock[2].text, "Dyn");
    EXPECT_EQ(rock[3].keyword, HashName("Sound"));
    ASSERT_EQ(rock[3].count, 3u);
    EXPECT_EQ(rock[3].words, (std::vector<uint32_t>{HashName("tst_wind"), Bits(2.0f), Bits(5.0f)}));
    EXPECT_EQ(rock[4].keyword, 0x13FC0734u);
    EXPECT_EQ(rock[4].count, 2u);
    EXPECT_EQ(rock[5].keyword, 0x26EDC40Cu);
    EXPECT_EQ(rock[5].count, 0u);
    EXPECT_EQ(rock[6].keyword, 0x1234ABCDu) << "a record by its hash";
    EXPECT_EQ(rock[6].words, (std::vector<uint32_t>{Bits(7.0f)}));
    const std::vector<Read>& grass = layer[2].scope;
    ASSERT_EQ(grass.size(), 1u);
    EXPECT_EQ(grass[0].keyword, HashName("grasspatch"));
    EXPECT_EQ(grass[0].count, 1u);
    const std::vector<Read>& leaves = layer[3].scope;
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].keyword, HashName("leafpatch"));
    EXPECT_EQ(leaves[0].words, (std::vector<uint32_t>{HashName("tst_leaves"), Bits(30.0f)}));
    // The path props: one record, a block of path records, each with the path's block.
    EXPECT_EQ(top[1].keyword, 0x40B06FF7u);
    EXPECT_EQ(top[1].count, 0u);
    ASSERT_EQ(top[1].scope.size(), 1u);
    const Read& road = top[1].scope[0];
    EXPECT_EQ(road.keyword, 0x84874D36u);
    EXPECT_EQ(road.words, (std::vector<uint32_t>{HashName("tst_road")}));
    ASSERT_EQ(road.scope.size(), 3u);
    EXPECT_EQ(road.scope[0].keyword, 0x2EB31462u);
    EXPECT_EQ(road.scope[1].keyword, 0xBAD71C66u);
    EXPECT_EQ(road.scope[2].keyword, 0x6850ACC6u);
    EXPECT_EQ(road.scope[2].words, (std::vector<uint32_t>{HashName("tst_crate")}));
}

TEST_F(PropSources, MalformedLinesNameTheirLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"layer 4 {\n}\n", "t.props:1"},
        {"layer 1.5 {\n}\n", "from 0 to 3"},
        {"layer 0\n", "end the line with '{'"},
        {"layer 0 {\n", "not closed"},
        {"}\n", "closes no block"},
        {"mesh tst_rock\n", "does not belong here"},
        {"layer 0 {\n  mesh\n}\n", "t.props:2"},
        {"layer 0 {\n  spacing -1\n}\n", "0 or more"},
        {"layer 0 {\n  mesh a {\n    Scale\n  }\n}\n", "'Scale' takes 1 value"},
        {"layer 0 {\n  mesh a {\n    Sound s 1\n  }\n}\n", "t.props:3"},
        {"layer 0 {\n  mesh a {\n    Wobble 1\n  }\n}\n", "unknown definition record"},
        {"layer 0 {\n  mesh a {\n    NearFade nan\n  }\n}\n", "bad value"},
        {"pathprops {\n  path r {\n    spacing 0\n  }\n}\n", "above 0"},
        {"pathprops {\n  class c\n}\n", "does not belong here"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Build(c.text)) << c.text;
        EXPECT_NE(Errors().find(c.message), std::string::npos) << c.text << "\n" << Errors();
    }
}

class PropLayers : public PropSources {
protected:
    void TearDown() override {
        PropGenerator::Shutdown();
        DeleteLevelPaths();
        SetPathPropHooks({});
    }
    // Builds the description (props and a world) and reads it as the game does.
    bool Load(const std::string& props, const std::string& world = "") {
        dir.Write("worlds/t.props", props);
        std::string description = "props \"worlds/t.props\"\n";
        if (!world.empty()) {
            dir.Write("worlds/w.wld", "name w\n" + world);
            description = "world \"worlds/w.wld\"\n" + description;
        }
        builder_ = std::make_unique<LevelBuilder>(dir.Path());
        if (!builder_->BuildText(description, "t.lvl.txt")) return false;
        bytes_ = builder_->Output().Bytes();
        stream_.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        return ReadLevelStream(stream_);
    }
};

TEST_F(PropLayers, RunningWeightsSpacingsAndDistancesAsTheRecordsSay) {
    RedModel* rock = LoadTestRedModel("tst_prop_rock", Vector3(-3, 0, -3), Vector3(3, 2, 3));
    ASSERT_NE(rock, nullptr);
    ASSERT_TRUE(Load("layer 0 {\n mesh a {\n }\n mesh b {\n }\n mesh c {\n  Weight 2\n }\n}\n"
                     "layer 1 {\n spacing 0.5\n mesh tst_prop_rock {\n  Scale 2\n  Lighting Dyn\n }\n"
                     " mesh tst_prop_rock 3000 {\n  Lighting Dyn\n  Lighting STATIC\n  Upright 1\n }\n}\n"
                     "layer 2 {\n spacing 1.5\n mesh missing 40 {\n  Collision\n }\n}\n"
                     "layer 3 {\n spacing 2.0\n grasspatch tst_grass 3000\n leafpatch tst_leaves 50\n}\n"))
        << Errors();
    // Without a foliage map nothing is generated.
    EXPECT_FALSE(PropGenerator::IsEnabled());
    // Weights 1, 1, 2: draws up to 0.25, up to 0.5 and up to 1 choose the three.
    const PropLayer& l0 = PropLayer::Get(0);
    ASSERT_EQ(l0.GetCount(), 3);
    const struct {
        float draw;
        int chosen;
    } draws[] = {{0.0f, 0}, {0.25f, 0}, {0.2501f, 1}, {0.5f, 1}, {0.5001f, 2}, {1.0f, 2}};
    for (const auto& d : draws) EXPECT_EQ(l0.Choose(d.draw), l0.GetDefinition(d.chosen)) << d.draw;
    EXPECT_FLOAT_EQ(l0.GetDefinition(2)->GetWeight(), 1.0f);
    // Spacing 0.5: every cell, two attempts; 1.5: every cell, one; 2.0: every second column and row.
    const struct {
        int layer, spacing, perCell;
    } spacings[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 1}, {3, 2, 1}};
    for (const auto& c : spacings) {
        EXPECT_EQ(PropLayer::Get(c.layer).GetSpacing(), c.spacing) << c.layer;
        EXPECT_EQ(PropLayer::Get(c.layer).GetPerCellCount(), c.perCell) << c.layer;
    }
    // A model with one "File" value: distance 1000, drawn to its radius x scale + 1000 x 1.45.
    const PropLayer& l1 = PropLayer::Get(1);
    ASSERT_EQ(l1.GetCount(), 2);
    const PropModelMesh* scaled = l1.GetDefinition(0);
    EXPECT_EQ(scaled->GetKind(), PropModelMesh::kModel);
    EXPECT_EQ(scaled->GetModel(), rock);
    EXPECT_FLOAT_EQ(scaled->GetDistance(), 1000.0f);
    EXPECT_FLOAT_EQ(scaled->GetDrawDistance(), rock->GetBoundRadius() * 2.0f + 1450.0f);
    EXPECT_TRUE(scaled->IsDynamicallyLit());
    // 3000 is held to 1000; "STATIC" after "Dyn" selects static lighting.
    EXPECT_FLOAT_EQ(l1.GetDefinition(1)->GetDistance(), 1000.0f);
    EXPECT_FALSE(l1.GetDefinition(1)->IsDynamicallyLit());
    EXPECT_FLOAT_EQ(l1.GetDefinition(1)->GetUpright(), 1.0f);
    EXPECT_FLOAT_EQ(l1.GetMaxDistance(), scaled->GetDrawDistance());
    EXPECT_FLOAT_EQ(l1.GetLodInfo().limit, l1.GetMaxDistance() + 22.624f);
    EXPECT_EQ(l1.GetLodInfo().mask, 7u);
    // A missing model: no kind, no collision, drawn to its distance.
    const PropModelMesh* missing = PropLayer::Get(2).GetDefinition(0);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetKind(), PropModelMesh::kNone);
    EXPECT_EQ(missing->GetCollisionModel(), nullptr);
    EXPECT_FLOAT_EQ(missing->GetDrawDistance(), 40.0f);
    // Patches keep their names and distances (their classes are looked up at the first instance).
    const PropLayer& l3 = PropLayer::Get(3);
    ASSERT_EQ(l3.GetCount(), 2);
    EXPECT_EQ(l3.GetDefinition(0)->GetKind(), PropModelMesh::kGrassPatch);
    EXPECT_EQ(l3.GetDefinition(0)->GetPatchName(), HashName("tst_grass"));
    EXPECT_FLOAT_EQ(l3.GetDefinition(0)->GetDrawDistance(), 1000.0f);
    EXPECT_EQ(l3.GetDefinition(1)->GetKind(), PropModelMesh::kLeafPatch);
    EXPECT_FLOAT_EQ(l3.GetDefinition(1)->GetDrawDistance(), 50.0f);
    // The unload empties the layers.
    PropGenerator::Shutdown();
    for (int k = 0; k < PropLayer::kLayers; ++k) EXPECT_EQ(PropLayer::Get(k).GetCount(), 0) << k;
    EXPECT_FALSE(PropGenerator::IsEnabled());
}

TEST_F(PropLayers, ALayerOutsideZeroToThreeAndA33rdDefinitionAreRefusedWithAWarning) {
    CapturedLog log;
    std::string many = "layer 0 {\n";
    for (int i = 0; i < 33; ++i) many += " mesh d" + std::to_string(i) + "\n";
    ASSERT_TRUE(Load(many + "}\n")) << Errors();
    EXPECT_EQ(PropLayer::Get(0).GetCount(), PropLayer::kMaxDefinitions);
    EXPECT_TRUE(log.Contains("at most 32 definitions"));
    // A hand-made chunk: layer 4, then a layer record whose value count asks for more than it holds.
    ChunkWriter w;
    // A layer block holding one empty definition.
    const auto layerBlock = [&w] {
        w.Begin("SCOP");
        w.Begin("DATA").U32(0xA100BEBCu).U8(0);
        w.End();
        w.Begin("SCOP");
        w.End();
        w.End();
    };
    w.Begin("ucfb").Begin("prp_");
    for (float index : {4.0f, -1.0f}) {
        w.Begin("DATA").U32(0x07A640F6u).U8(1).Float(index);
        w.End();
        layerBlock();
    }
    w.Begin("DATA").U32(0x07A640F6u).U8(3).Float(1.0f);
    w.End();
    layerBlock();
    w.End();
    w.End();
    PropGenerator::Shutdown();
    bytes_ = w.Bytes();
    stream_.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
    ASSERT_TRUE(ReadLevelStream(stream_));
    EXPECT_TRUE(log.Contains("names no layer from 0 to 3"));
    for (int k = 0; k < PropLayer::kLayers; ++k) EXPECT_EQ(PropLayer::Get(k).GetCount(), 0) << k;
}

// The frames the path-prop hooks were asked to make objects at.
std::vector<Matrix4>& Made() {
    static std::vector<Matrix4> made;
    return made;
}

TEST_F(PropLayers, ObjectsStandEverySpacingAlongAPathCarryingTheRemainderOverItsNodes) {
    static int s_class = 0;
    PathPropHooks hooks;
    hooks.findClass = [](uint32_t name) -> void* { return name == HashName("tst_post") ? &s_class : nullptr; };
    hooks.create = [](void*, const Matrix4& frame) {
        Made().push_back(frame);
        return true;
    };
    SetPathPropHooks(hooks);
    Made().clear();
    // Nodes 30 apart along +x, then +z; spacing 18: the first step from node 0 puts its object at 9; the 12 left
    // before node 1 carry over: the next step heads from (18, 0) straight for node 2, its object 9 along it; what
    // is then left before node 2 is below a step.
    ASSERT_TRUE(Load("pathprops {\n path tst_road {\n  spacing 18\n  class tst_post\n  class tst_nothing\n }\n}\n",
                     "path \"tst_road\"\nnode 0 0 0\nnode 30 0 0\nnode 30 0 30\n"))
        << Errors();
    ASSERT_NE(FindPath(HashName("tst_road")), nullptr);
    ASSERT_EQ(Made().size(), 2u);
    EXPECT_NEAR(Made()[0].Row(3).x, 9.0f, 1e-4f);
    EXPECT_NEAR(Made()[0].Row(3).z, 0.0f, 1e-4f);
    const float len = std::sqrt(12.0f * 12.0f + 30.0f * 30.0f);
    EXPECT_NEAR(Made()[1].Row(3).x, 18.0f + 9.0f * 12.0f / len, 1e-3f);
    EXPECT_NEAR(Made()[1].Row(3).z, 9.0f * 30.0f / len, 1e-3f);
    // Each object faces across its step: forward (-d.z, 0, d.x).
    EXPECT_NEAR(Made()[0].Row(2).z, 1.0f, 1e-4f);
    EXPECT_NEAR(Made()[1].Row(2).x, -30.0f / len, 1e-3f);
    Made().clear();
}

}  // namespace
