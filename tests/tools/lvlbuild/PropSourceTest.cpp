// Prop sources: layers of definitions and path-prop blocks written as the
// records of a "prp_" chunk (keyword hash, value count, values, each block's
// records in the chunk after its record), walked back with the game's chunk
// reader; malformed lines stop the build with their line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/TempFolder.h"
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

}  // namespace
