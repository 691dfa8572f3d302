// Texture sources: a TGA becomes a "tex_" chunk of three formats with full
// mip chains that the renderer's reader loads, one of soft alpha a chunk of
// A8R8G8B8 alone; a strip of six faces a cube texture; DXT1 blocks keep their
// colours and transparency; bad images stop the build with the line.
#include <gtest/gtest.h>

#include <cstdio>

#include <array>
#include <cstring>
#include <vector>
#include <string>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/TextureReader.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/FnvNameForge.h"
#include "tools/lvlbuild/LevelBuilder.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/TextureSource.h"

namespace {

// A 32-bit TGA, bottom row first, every pixel the same BGRA.
std::string Tga(int w, int h, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = static_cast<char>(w);
    t[14] = static_cast<char>(h);
    t[16] = 32;
    t[17] = 8;
    for (int i = 0; i < w * h; ++i) t += std::string{static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), static_cast<char>(a)};
    return t;
}

// The 16 pixels of a DXT1 block as r, g, b, a (alpha 0 or 255).
std::vector<std::array<int, 4>> DecodeDxt1(const uint8_t* b) {
    const int c0 = b[0] | (b[1] << 8), c1 = b[2] | (b[3] << 8);
    auto rgb = [](int c) {
        return std::array<int, 4>{((c >> 11) & 31) * 255 / 31, ((c >> 5) & 63) * 255 / 63, (c & 31) * 255 / 31, 255};
    };
    std::array<std::array<int, 4>, 4> palette{rgb(c0), rgb(c1)};
    for (int k = 0; k < 3; ++k) {
        palette[2][k] = c0 > c1 ? (2 * palette[0][k] + palette[1][k]) / 3 : (palette[0][k] + palette[1][k]) / 2;
        palette[3][k] = c0 > c1 ? (palette[0][k] + 2 * palette[1][k]) / 3 : 0;
    }
    palette[2][3] = 255;
    palette[3][3] = c0 > c1 ? 255 : 0;
    const uint32_t indices = b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<uint32_t>(b[7]) << 24);
    std::vector<std::array<int, 4>> out;
    for (int i = 0; i < 16; ++i) out.push_back(palette[(indices >> (2 * i)) & 3]);
    return out;
}

TEST(TextureSourceTest, Dxt1BlocksKeepTheirColoursAndTransparency) {
    uint8_t solid[64], holed[64], ramp[64];
    for (int i = 0; i < 16; ++i) {
        const uint8_t red[4] = {0, 0, 255, 255};
        std::memcpy(solid + i * 4, red, 4);
        std::memcpy(holed + i * 4, red, 4);
        const uint8_t grey = static_cast<uint8_t>(i * 17);
        const uint8_t g[4] = {grey, grey, grey, 255};
        std::memcpy(ramp + i * 4, g, 4);
    }
    holed[3] = 0;   // pixel 0 transparent
    uint8_t out[8];
    TextureSource::EncodeDxt1Block(solid, out);
    for (const auto& p : DecodeDxt1(out)) EXPECT_EQ(p, (std::array<int, 4>{255, 0, 0, 255}));
    TextureSource::EncodeDxt1Block(holed, out);
    const auto h = DecodeDxt1(out);
    EXPECT_EQ(h[0][3], 0) << "pixel 0 is transparent";
    for (int i = 1; i < 16; ++i) EXPECT_EQ(h[static_cast<size_t>(i)], (std::array<int, 4>{255, 0, 0, 255})) << i;
    // A grey ramp: every pixel within half a step of a palette spanning the ramp.
    TextureSource::EncodeDxt1Block(ramp, out);
    const auto r = DecodeDxt1(out);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(r[static_cast<size_t>(i)][1], i * 17, 43) << i;
}

// The null device of a headless run, for the texture reader.
class TextureLoad : public ::testing::Test {
protected:
    void SetUp() override {
        RenderDeviceOptions o;
        o.headless = true;
        o.noPresentWait = true;
        CreateRenderDevice(o);
        InitTextures();
        ApplyDisplayMode();
    }
    void TearDown() override {
        SetVideoSettings(DefaultVideoSettings());
        ReleaseDeviceObjects();
        DestroyAllTextures();
        ReleaseDevice();
    }
    // The first chunk of a built level, a "tex_", read with the settings' format preference.
    static RedTexture* Load(std::vector<uint8_t>& bytes, uint32_t formatWord) {
        VideoSettings v = DefaultVideoSettings();
        v.textureFormat = formatWord;
        SetVideoSettings(v);
        FileStream s;
        s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk root, chunk;
        if (!root.Open(s, "t.lvl") || !root.NextChild(chunk) || chunk.Tag() != ChunkTag("tex_")) return nullptr;
        return LoadTextureChunk(chunk);
    }
};

TEST_F(TextureLoad, ATgaBecomesAThreeFormatTextureTheReaderLoads) {
    TempFolder dir{"sk_lvlbuild"};
    dir.Write("textures/c.tga", Tga(8, 4, 10, 20, 200, 255));
    LevelBuilder builder(dir.Path());
    ASSERT_TRUE(builder.BuildText("texture \"textures/c.tga\" \"cursor\"\n", "t.lvl.txt")) << builder.Log().Text();
    std::vector<uint8_t> bytes = builder.Output().Bytes();
    for (uint32_t word : {0u, 1u, 2u}) {
        SCOPED_TRACE(word);
        RedTexture* t = Load(bytes, word);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(RedTexture::Find(HashName("cursor")), t);
        EXPECT_EQ(t->width, 8u);
        EXPECT_EQ(t->levels, 4u) << "8 x 4 down to 1 x 1";
        const D3DFORMAT expected[] = {D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, D3DFMT_DXT1};
        EXPECT_EQ(t->format, expected[word]);
        const uint32_t bytesPerChain[] = {(32 + 8 + 2 + 1) * 2, (32 + 8 + 2 + 1) * 4, 16 + 8 + 8 + 8};
        EXPECT_EQ(t->bytesRead, bytesPerChain[word]);
    }
}

// A texture the game knows only by its name hash: the name "0x%08X" gives a
// text of that hash, which the reader files under it.
TEST_F(TextureLoad, AHashNameIsFiledUnderThatHash) {
    TempFolder dir{"sk_lvlbuild"};
    dir.Write("textures/c.tga", Tga(8, 4, 10, 20, 200, 255));
    for (uint32_t hash : {0x0623B25Au, 0x00000001u, 0xFFFFFFFFu}) {
        char name[16];
        std::snprintf(name, sizeof name, "0x%08X", hash);
        LevelBuilder builder(dir.Path());
        ASSERT_TRUE(builder.BuildText(std::string("texture \"textures/c.tga\" \"") + name + "\"\n", "t.lvl.txt"))
            << builder.Log().Text();
        std::vector<uint8_t> bytes = builder.Output().Bytes();
        RedTexture* t = Load(bytes, 1u);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(RedTexture::Find(hash), t) << name;
        DestroyAllTextures();
        InitTextures();
    }
    uint32_t v = 0;
    for (const char* text : {"0x0623B25", "0x0623B25AA", "1x0623B25A", "0x0623G25A", "tst_banner"})
        EXPECT_FALSE(FnvNameForge::ParseHashName(text, &v)) << text;
    EXPECT_TRUE(FnvNameForge::ParseHashName("0x0623b25a", &v));
    EXPECT_EQ(v, 0x0623B25Au);
}

TEST_F(TextureLoad, ASoftAlphaKeepsItsAlphaWhateverFormatTheSettingsPrefer) {
    struct Case {
        uint8_t alpha;
        D3DFORMAT preferBlocks;   // what the default setting (block-compressed first) loads
    } const cases[] = {{255, D3DFMT_DXT1}, {0, D3DFMT_DXT1}, {128, D3DFMT_A8R8G8B8}, {1, D3DFMT_A8R8G8B8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alpha));
        TempFolder dir{"sk_lvlbuild"};
        dir.Write("textures/glow.tga", Tga(4, 4, 255, 255, 255, c.alpha));
        LevelBuilder builder(dir.Path());
        ASSERT_TRUE(builder.BuildText("texture \"textures/glow.tga\"\n", "t.lvl.txt")) << builder.Log().Text();
        std::vector<uint8_t> bytes = builder.Output().Bytes();
        for (uint32_t word : {0u, 1u, 2u}) {
            SCOPED_TRACE(word);
            RedTexture* t = Load(bytes, word);
            ASSERT_NE(t, nullptr);
            if (c.preferBlocks == D3DFMT_A8R8G8B8 || word == 2) {
                EXPECT_EQ(t->format, c.preferBlocks);
            }
        }
    }
}

// A 24 x 4 strip becomes a cube "tex_" of six 4 x 4 faces (A8R8G8B8, three
// levels each) in the strip's order; the reader makes it a cube texture.
// A strip that is not six squares stops the build with the line.
TEST_F(TextureLoad, AStripOfSixFacesBecomesACubeTexture) {
    const int side = 4;
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = static_cast<char>(6 * side);
    tga[14] = static_cast<char>(side);
    tga[16] = 32;
    tga[17] = 8;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < 6 * side; ++x) {
            const char face = static_cast<char>(10 * (x / side + 1));
            tga += std::string{face, 0, 0, static_cast<char>(255)};
        }
    TempFolder dir{"sk_lvlbuild"};
    dir.Write("textures/cube.tga", tga);
    dir.Write("textures/wide.tga", Tga(20, 4, 0, 0, 0, 255));
    LevelBuilder builder(dir.Path());
    ASSERT_TRUE(builder.BuildText("cubetexture \"textures/cube.tga\" \"tst_cube\"\n", "t.lvl.txt")) << builder.Log().Text();
    std::vector<uint8_t> bytes = builder.Output().Bytes();

    // Face k's first texel carries blue 10 (k + 1).
    FileStream s;
    s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root, tex, child;
    ASSERT_TRUE(root.Open(s, "t.lvl") && root.NextChild(tex));
    int faces = 0;
    while (tex.NextChild(child)) {
        if (child.Tag() != ChunkTag("FMT_")) continue;
        FileChunk part;
        while (child.NextChild(part)) {
            if (part.Tag() != ChunkTag("FACE")) continue;
            FileChunk level, body;
            ASSERT_TRUE(part.NextChild(level));
            while (level.NextChild(body) && body.Tag() != ChunkTag("BODY")) {}
            uint8_t texel[4] = {};
            ASSERT_TRUE(body.ReadBytes(texel, 4));
            EXPECT_EQ(texel[0], 10 * (faces + 1)) << "face " << faces;
            ++faces;
        }
    }
    EXPECT_EQ(faces, 6);

    RedTexture* t = Load(bytes, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type, RedTexture::kCube);
    EXPECT_EQ(t->width, 4u);
    EXPECT_EQ(t->height, 4u);
    EXPECT_EQ(t->format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(t->levels, 3u);
    EXPECT_EQ(t->bytesRead, 6u * (16 + 4 + 1) * 4);

    LevelBuilder bad(dir.Path());
    EXPECT_FALSE(bad.BuildText("\ncubetexture \"textures/wide.tga\"\n", "t.lvl.txt"));
    EXPECT_NE(bad.Log().Text().find("t.lvl.txt:2"), std::string::npos) << bad.Log().Text();
    EXPECT_NE(bad.Log().Text().find("six square faces"), std::string::npos) << bad.Log().Text();
}

TEST(TextureSourceTest, BadImagesStopTheBuildWithTheLine) {
    TempFolder dir{"sk_lvlbuild"};
    std::string rle = Tga(2, 2, 0, 0, 0, 0);
    rle[2] = 10;
    dir.Write("textures/rle.tga", rle);
    dir.Write("textures/short.tga", Tga(2, 2, 0, 0, 0, 0).substr(0, 20));
    for (const char* file : {"rle", "short"}) {
        LevelBuilder builder(dir.Path());
        const std::string text = std::string("\ntexture \"textures/") + file + ".tga\" \"x\"\n";
        EXPECT_FALSE(builder.BuildText(text, "t.lvl.txt"));
        EXPECT_NE(builder.Log().Text().find("t.lvl.txt:2"), std::string::npos) << builder.Log().Text();
    }
}

}  // namespace
