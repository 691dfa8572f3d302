// Texture sources: a TGA becomes a "tex_" chunk of three formats with full
// mip chains that the renderer's reader loads; DXT1 blocks keep their
// colours and transparency; bad images stop the build with the line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/TextureReader.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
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

TEST(TextureSourceTest, Dxt1BlocksKeepTheirColoursAndTransparency) {
    uint8_t solid[64], holed[64];
    for (int i = 0; i < 16; ++i) {
        const uint8_t red[4] = {0, 0, 255, 255};
        std::memcpy(solid + i * 4, red, 4);
        std::memcpy(holed + i * 4, red, 4);
    }
    holed[3] = 0;   // pixel 0 transparent
    uint8_t out[8];
    TextureSource::EncodeDxt1Block(solid, out);
    const uint16_t c0 = out[0] | (out[1] << 8), c1 = out[2] | (out[3] << 8);
    EXPECT_GT(c0, c1) << "four-colour mode";
    const uint32_t indices = out[4] | (out[5] << 8) | (out[6] << 16) | (static_cast<uint32_t>(out[7]) << 24);
    const uint16_t chosen = (indices & 3) == 0 ? c0 : c1;
    EXPECT_EQ(chosen, 0xF800) << "pure red";
    TextureSource::EncodeDxt1Block(holed, out);
    const uint16_t h0 = out[0] | (out[1] << 8), h1 = out[2] | (out[3] << 8);
    EXPECT_LE(h0, h1) << "three-colour mode";
    EXPECT_EQ(out[4] & 3, 3) << "pixel 0 is the transparent entry";
}

TEST(TextureSourceTest, ATgaBecomesAThreeFormatTextureTheReaderLoads) {
    TempFolder dir{"sk_lvlbuild"};
    dir.Write("textures/c.tga", Tga(8, 4, 10, 20, 200, 255));
    LevelBuilder builder(dir.Path());
    ASSERT_TRUE(builder.BuildText("texture \"textures/c.tga\" \"cursor\"\n", "t.lvl.txt")) << builder.Log().Text();
    std::vector<uint8_t> bytes = builder.Output().Bytes();

    RenderDeviceOptions o;
    o.headless = true;
    o.noPresentWait = true;
    CreateRenderDevice(o);
    InitTextures();
    ApplyDisplayMode();
    for (uint32_t word : {0u, 1u, 2u}) {
        SCOPED_TRACE(word);
        VideoSettings v = DefaultVideoSettings();
        v.textureFormat = word;
        SetVideoSettings(v);
        FileStream s;
        s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk root, chunk;
        ASSERT_TRUE(root.Open(s, "t.lvl"));
        ASSERT_TRUE(root.NextChild(chunk));
        ASSERT_EQ(chunk.Tag(), ChunkTag("tex_"));
        RedTexture* t = LoadTextureChunk(chunk);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(RedTexture::Find(HashName("cursor")), t);
        EXPECT_EQ(t->width, 8u);
        EXPECT_EQ(t->levels, 4u) << "8 x 4 down to 1 x 1";
        const D3DFORMAT expected[] = {D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, D3DFMT_DXT1};
        EXPECT_EQ(t->format, expected[word]);
        const uint32_t bytesPerChain[] = {(32 + 8 + 2 + 1) * 2, (32 + 8 + 2 + 1) * 4, 16 + 8 + 8 + 8};
        EXPECT_EQ(t->bytesRead, bytesPerChain[word]);
    }
    SetVideoSettings(DefaultVideoSettings());
    ReleaseDeviceObjects();
    DestroyAllTextures();
    ReleaseDevice();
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
