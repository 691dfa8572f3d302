// The "tex_" reader: format choice, the detail rule, localised names, bad
// chunks skipped, and records kept across a reload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/PC/TextureReader.h"
#include "RenderDeviceFixture.h"
#include "support/CapturedLog.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "base/NameHash.h"

namespace {

// Builds "tex_" chunks in memory, feeds them to LoadTextureChunk on a recording device, and checks
// the returned record, the log text and the count of live device objects. A Format with its Level
// entries describes what the file says, TextureChunk turns that into bytes, and the fixture's Load
// opens and reads them. The size a level declares is kept apart from the size it really has, so
// that a test can make the two disagree. Format choice and the detail rule are also called
// directly, with tables of cases. Both depend on video settings that outlive a test, so the
// fixture puts the defaults back.
struct Level {
    uint32_t index;
    uint32_t declared;   // INFO's body size
    uint32_t bytes;      // BODY's real size
};

struct Format {
    D3DFORMAT format;
    int16_t width, height, depth, levels;
    uint32_t flags = 1;   // 2D, bias 0
    // One face without levels by default: a test that only needs a texture created gets an empty
    // FACE chunk and no level data.
    std::vector<std::vector<Level>> faces{{}};
};

// Nesting is tex_ > FMT_ > FACE > LVL_, and each Begin must meet its End before the parent closes.
// A null name leaves the NAME chunk out altogether. The candidate list in the outer INFO is
// independent of the formats that follow, so the two can differ.
std::vector<uint8_t> TextureChunk(const char* name, std::vector<D3DFORMAT> candidates, std::vector<Format> formats) {
    ChunkWriter w;
    w.Begin("tex_");
    if (name != nullptr) w.StringChunk("NAME", name);
    w.Begin("INFO").U32(static_cast<uint32_t>(candidates.size()));
    for (D3DFORMAT f : candidates) w.U32(f);
    w.End();
    for (const Format& f : formats) {
        w.Begin("FMT_");
        w.Begin("INFO").U32(f.format).U16(f.width).U16(f.height).U16(f.depth).U16(f.levels).U32(f.flags);
        w.End();
        for (const auto& face : f.faces) {
            w.Begin("FACE");
            for (const Level& l : face) {
                w.Begin("LVL_");
                w.Begin("INFO").U32(l.index).U32(l.declared);
                w.End();
                // The fill byte names the file level, 0x10 for level 0 and 0x11 for level 1, so a
                // locked texture shows which body it received.
                std::vector<uint8_t> body(l.bytes, static_cast<uint8_t>(0x10 + l.index));
                w.Chunk("BODY", body.data(), body.size());
                w.End();
            }
            w.End();
        }
        w.End();
    }
    w.End();
    return w.Bytes();
}

class TextureReaderTest : public RenderDeviceFixture {
protected:
    void SetUp() override {
        SetLanguageOverride(LANGUAGE_ENGLISH);
        Start(RecordingProfile::Shader11(96));
    }
    // The bytes move into a member because the stream is opened on that memory, which must stay
    // put while the chunk is read. The open is checked with EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    RedTexture* Load(std::vector<uint8_t> bytes) {
        bytes_ = std::move(bytes);
        FileStream stream;
        stream.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        FileChunk chunk;
        EXPECT_TRUE(chunk.Open(stream, "test.lvl"));
        return LoadTextureChunk(chunk);
    }
    // Starts from the current record so that only these two fields change.
    void SetVideo(uint32_t textureFormat, uint32_t textureDetail) {
        VideoSettings v = GetVideoSettings();
        v.textureFormat = textureFormat;
        v.textureDetail = textureDetail;
        SetVideoSettings(v);
    }
    void TearDown() override {
        SetVideoSettings(DefaultVideoSettings());
        RenderDeviceFixture::TearDown();
    }
    std::vector<uint8_t> bytes_;
};

TEST_F(TextureReaderTest, CandidatesByFormatWord) {
    struct Case {
        std::vector<D3DFORMAT> candidates;
        uint32_t word;
        D3DFORMAT expected;
    };
    // Word 0 takes the 16-bit format, word 1 the 32-bit one and word 2 the compressed one. L8 wins
    // under all three words when it is listed, and a lone A8R8G8B8 is taken even for word 0. Word
    // 3 matches nothing and gives D3DFMT_UNKNOWN.
    const Case cases[] = {
        {{D3DFMT_DXT1, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5}, 1, D3DFMT_A8R8G8B8},
        {{D3DFMT_DXT1, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5}, 0, D3DFMT_R5G6B5},
        {{D3DFMT_DXT1, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5}, 2, D3DFMT_DXT1},
        {{D3DFMT_DXT1, D3DFMT_L8, D3DFMT_A8R8G8B8}, 0, D3DFMT_L8},
        {{D3DFMT_DXT1, D3DFMT_L8, D3DFMT_A8R8G8B8}, 1, D3DFMT_L8},
        {{D3DFMT_DXT1, D3DFMT_L8, D3DFMT_A8R8G8B8}, 2, D3DFMT_L8},
        {{D3DFMT_A16B16G16R16, D3DFMT_X8R8G8B8}, 2, D3DFMT_X8R8G8B8},
        {{D3DFMT_A8R8G8B8}, 0, D3DFMT_A8R8G8B8},
        {{D3DFMT_DXT1, D3DFMT_A8R8G8B8}, 3, D3DFMT_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        SetVideo(c.word, 2);
        EXPECT_EQ(ChooseTextureFormat(c.candidates.data(), static_cast<uint32_t>(c.candidates.size())), c.expected);
    }
}

TEST(TextureDetailRule, DroppedLevels) {
    struct Case {
        uint32_t size;
        D3DFORMAT format;
        uint32_t levels, bias, detail, dropped;
    };
    // At detail 0 a 1024 DXT1 texture loses one level (to 512) and A8R8G8B8 loses two (to 256). A
    // bias of 2 lowers that to one. At least one level is left: with two levels in the file only
    // one is dropped, with a single level none.
    const Case cases[] = {
        {1024, D3DFMT_DXT1, 11, 0, 0, 1},     {1024, D3DFMT_DXT1, 11, 0, 1, 0},
        {1024, D3DFMT_A8R8G8B8, 11, 0, 0, 2}, {1024, D3DFMT_A8R8G8B8, 11, 0, 1, 2},
        {1024, D3DFMT_A8R8G8B8, 11, 0, 2, 0}, {1024, D3DFMT_A8R8G8B8, 1, 0, 0, 0},
        {1024, D3DFMT_A8R8G8B8, 11, 2, 0, 1}, {1024, D3DFMT_A8R8G8B8, 2, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " levels " << c.levels << " detail " << c.detail);
        EXPECT_EQ(DroppedTextureLevels(c.size, c.size, 1, c.format, c.levels, c.bias, c.detail), c.dropped);
    }
}

TEST_F(TextureReaderTest, DetailDropsTopLevelsAndSkipsTheirBodies) {
    SetVideo(2, 0);
    Format f{D3DFMT_DXT1, 1024, 1024, 1, 11};
    // 1024 x 1024 in DXT1 is 256 x 256 blocks of 8 bytes, 524,288 in all, and each further level
    // is a quarter of that. Detail 0 drops level 0, so 11 levels become 10 and only the other two
    // bodies are read.
    f.faces = {{{0, 524288, 524288}, {1, 131072, 131072}, {2, 32768, 32768}}};
    RedTexture* t = Load(TextureChunk("rock", {D3DFMT_DXT1}, {f}));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 512u);
    EXPECT_EQ(t->levels, 10u);
    EXPECT_EQ(t->bytesRead, 131072u + 32768u) << "level 0 was skipped";
    EXPECT_EQ(RedTexture::Find(HashName("rock")), t);
    D3DLOCKED_RECT r{};
    auto* tex = static_cast<IDirect3DTexture9*>(t->texture);
    ASSERT_EQ(tex->LockRect(0, &r, nullptr, D3DLOCK_READONLY), S_OK);
    EXPECT_EQ(static_cast<uint8_t*>(r.pBits)[0], 0x11) << "file level 1 is level 0";
    tex->UnlockRect(0);
}

TEST_F(TextureReaderTest, BodiesNeverWritePastTheLevelNorReadPastTheirChunk) {
    CapturedLog log;
    Format f{D3DFMT_A8R8G8B8, 8, 8, 1, 2};
    // Level 0 is 256 bytes: INFO claims more than BODY holds and BODY more than the level.
    f.faces = {{{0, 4096, 300}, {1, 64, 10}, {7, 64, 64}}};
    RedTexture* t = Load(TextureChunk("small", {D3DFMT_A8R8G8B8}, {f}));
    ASSERT_NE(t, nullptr);
    // Level 0 stops at the 256 bytes of 8 x 8 x 4 although BODY holds 300. Level 1 has room for 64
    // but its body ends after 10. Level 7 lies outside the two levels and adds nothing.
    EXPECT_EQ(t->bytesRead, 256u + 10u);
    EXPECT_TRUE(log.Contains("level index past the level count")) << log.All();
}

TEST_F(TextureReaderTest, BadSizesNamesAndFacesAreSkipped) {
    CapturedLog log;
    // A format that cannot be created still yields a record, only with a null texture. A name that
    // is too long, tested below, yields no record at all.
    EXPECT_EQ(Load(TextureChunk("zero", {D3DFMT_A8R8G8B8}, {{D3DFMT_A8R8G8B8, 0, 8, 1, 1}}))->texture, nullptr);
    EXPECT_TRUE(log.Contains("size or level count of 0 or less"));
    EXPECT_EQ(Load(TextureChunk("huge", {D3DFMT_A8R8G8B8}, {{D3DFMT_A8R8G8B8, 32000, 8, 1, 1}}))->texture, nullptr);
    EXPECT_TRUE(log.Contains("above the device's limit"));
    std::string longName(300, 'x');
    EXPECT_EQ(Load(TextureChunk(longName.c_str(), {D3DFMT_A8R8G8B8}, {{D3DFMT_A8R8G8B8, 8, 8, 1, 1}})), nullptr);
    EXPECT_TRUE(log.Contains("NAME over 255"));
    Format cube{D3DFMT_A8R8G8B8, 4, 4, 1, 1, 2};
    // Each 4 x 4 face takes 64 bytes. The seventh face has no place in a cube, so it is logged and
    // the count stays at 384.
    cube.faces.assign(7, {{0, 64, 64}});
    RedTexture* c = Load(TextureChunk("sky", {D3DFMT_A8R8G8B8}, {cube}));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type, RedTexture::kCube);
    EXPECT_EQ(c->bytesRead, 6u * 64u);
    EXPECT_TRUE(log.Contains("FACE past the last face"));
}

TEST_F(TextureReaderTest, ASecondFormatOfTheChosenKindReplacesTheFirst) {
    const size_t live = d3d_->LiveObjects();
    // Both formats match the chosen one, so the second creation has to release the texture of the
    // first or the live count would rise by two.
    RedTexture* t = Load(TextureChunk("twice", {D3DFMT_A8R8G8B8},
                                      {{D3DFMT_A8R8G8B8, 8, 8, 1, 1}, {D3DFMT_A8R8G8B8, 16, 16, 1, 1}}));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 16u);
    EXPECT_EQ(d3d_->LiveObjects(), live + 1) << "the first format's texture was released";
    DeleteTexture(HashName("twice"));
    EXPECT_EQ(d3d_->LiveObjects(), live);
}

TEST_F(TextureReaderTest, ATextureTheFullTableRefusesIsDestroyed) {
    const size_t live = d3d_->LiveObjects();
    const uint32_t before = RedTexture::TableCount();
    uint32_t kept = 0;
    CapturedLog log;
    // 4,100 names against 4,096 entries means at least four refusals, and more if the table
    // already held entries, hence the comparison with the count taken before.
    for (int i = 0; i < 4100; ++i) {
        const std::string name = "many_" + std::to_string(i);
        if (Load(TextureChunk(name.c_str(), {D3DFMT_L8}, {{D3DFMT_L8, 4, 4, 1, 1}})) != nullptr) ++kept;
    }
    EXPECT_LT(kept, 4100u) << "the table holds 4,096 entries";
    EXPECT_EQ(RedTexture::TableCount(), before + kept);
    EXPECT_EQ(d3d_->LiveObjects(), live + kept) << "every refused texture was destroyed";
    EXPECT_TRUE(log.Contains("the texture table is full"));
    DestroyAllTextures();
    EXPECT_EQ(d3d_->LiveObjects(), live);
}

TEST_F(TextureReaderTest, LocalisedNamesOfTheLanguageAreRegisteredOthersNot) {
    const Format f{D3DFMT_L8, 4, 4, 1, 1};
    // The prefix and the language are stripped, so the record is found under the hash of "title"
    // alone.
    RedTexture* title = Load(TextureChunk("_LOCALIZE_english_title", {D3DFMT_L8}, {f}));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(RedTexture::Find(HashName("title")), title);
    EXPECT_EQ(title->format, D3DFMT_L8);
    EXPECT_EQ(Load(TextureChunk("_LOCALIZE_german_title", {D3DFMT_L8}, {f})), nullptr);
    EXPECT_EQ(RedTexture::Find(HashName("title")), title) << "left untouched";
    EXPECT_NE(title->texture, nullptr);
}

// Other code may hold the record's address, so a reload fills the same record in place. After a
// delete the name is still found, and a holder has to check the texture pointer for null.
TEST_F(TextureReaderTest, AReloadedNameKeepsItsRecord) {
    RedTexture* first = Load(TextureChunk("wall", {D3DFMT_R5G6B5}, {{D3DFMT_R5G6B5, 8, 8, 1, 1}}));
    ASSERT_NE(first, nullptr);
    RedTexture* second = Load(TextureChunk("wall", {D3DFMT_A8R8G8B8}, {{D3DFMT_A8R8G8B8, 16, 16, 1, 1}}));
    EXPECT_EQ(second, first) << "holders of the record see the new contents";
    EXPECT_EQ(first->width, 16u);
    EXPECT_EQ(first->format, D3DFMT_A8R8G8B8);
    DeleteTexture(HashName("wall"));
    EXPECT_EQ(RedTexture::Find(HashName("wall")), first) << "deleted: the record stays, without its texture";
    EXPECT_EQ(first->texture, nullptr);
}

}  // namespace
