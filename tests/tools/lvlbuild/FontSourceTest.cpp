// Font sources: an installed family becomes a "font" chunk that the
// interface's reader loads (ranges, glyph quads on A8R8G8B8 pages, the name
// line), the same bytes on every run; a missing family or a bad range stops
// the build with the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceChunkReaders.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedVariableWidthFont.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "tools/lvlbuild/FontSource.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// Runs font lines through the level builder, or the font source directly, and checks the chunk
// bytes, glyph boxes and texture pages. The first test also loads its bytes with the interface's
// reader, so it sets up a headless render device, textures and the system font first and takes
// them down at the end. The other tests need no device. The successful builds need the Liberation
// Sans family installed on the machine.
constexpr const char* kSmall = "font \"Liberation Sans\" 15 \"gamefont_small\" 32-126 160-255\n";

std::vector<uint8_t> Build(const std::string& text) {
    LevelBuilder builder("");
    EXPECT_TRUE(builder.BuildText(text, "t.lvl.txt")) << builder.Log().Text();
    return builder.Output().Bytes();
}

TEST(FontSourceTest, TheSameBytesOnEveryRunAndTwoRangesTheReaderLoads) {
    std::vector<uint8_t> bytes = Build(kSmall);
    // A second builder starts from nothing, so any difference would come from the build itself,
    // such as unset bytes or a changing order.
    EXPECT_EQ(Build(kSmall), bytes);

    RenderDeviceOptions o;
    o.headless = true;
    o.noPresentWait = true;
    CreateRenderDevice(o);
    InitTextures();
    ApplyDisplayMode();
    CreateSystemFont();
    {
        // This scope ends the log capture and closes the stream and chunks before the device is
        // taken down.
        CapturedLog log;
        FileStream s;
        s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk root, chunk;
        ASSERT_TRUE(root.Open(s, "t.lvl"));
        ASSERT_TRUE(root.NextChild(chunk));
        ASSERT_EQ(chunk.Tag(), ChunkTag("font"));
        EXPECT_TRUE(ReadFontChunk(chunk));
        EXPECT_TRUE(log.Contains("Font [gamefont_small]\tHash 0x8f4b7122")) << log.All();
        EXPECT_FALSE(log.Contains("no texture")) << log.All();
    }
    auto* font = static_cast<RedVariableWidthFont*>(RedFont::Find("gamefont_small"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetRangeCount(), 2);
    // 32 to 126 is 95 codes and 160 to 255 is 96, as both ends of a range count.
    EXPECT_EQ(font->GetGlyphCount(), 95 + 96);
    EXPECT_EQ(font->GetOwnPageCount(), 1);
    EXPECT_GE(font->GetHeight(), 15);
    EXPECT_GT(font->GetAscent(), font->GetDescent());
    const FontGlyph* a = font->GetGlyph(u'A');
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a->advance, 8);
    EXPECT_LT(a->left, a->right);
    EXPECT_LT(a->top, a->bottom);
    EXPECT_LE(a->bottom, font->GetAscent());   // a capital sits on the baseline
    EXPECT_GT(a->uRight, a->uLeft);
    // The space has a glyph, for its advance, but nothing to draw.
    EXPECT_FALSE(font->HasInk(32));
    EXPECT_TRUE(font->HasInk(0xE9));
    // 127 lies in the gap between the two ranges.
    EXPECT_EQ(font->GetGlyph(127), nullptr);
    const RedTexture* page = font->GetTexture(0);
    ASSERT_NE(page, nullptr);
    // A page's texture is named after the font, with an underscore and the page number.
    EXPECT_EQ(page, RedTexture::Find(HashName("gamefont_small_0")));
    EXPECT_EQ(page->width, 256u);
    EXPECT_EQ(page->format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(page->levels, 1u);
    // Fonts go before the textures they draw from, and the device goes last.
    DestroyFonts();
    ReleaseDeviceObjects();
    DestroyAllTextures();
    ReleaseDevice();
}

TEST(FontSourceTest, LargeSizesFillMorePagesInCodeOrder) {
    FontSource font;
    std::string error;
    ASSERT_TRUE(font.Build("Liberation Sans", 60, {{32, 126}, {160, 255}}, error)) << error;
    ASSERT_GT(font.Pages().size(), 1u);
    int page = 0;
    for (const FontSource::Glyph& g : font.Glyphs()) {
        if (g.right == g.left) continue;   // blanks take no texels
        EXPECT_GE(g.page, page) << g.code;
        page = g.page;
    }
    // Page numbers count from 0, so the last glyph with ink must lie on the last page; an empty
    // page at the end would fail here.
    EXPECT_EQ(page + 1, static_cast<int>(font.Pages().size()));
}

TEST(FontSourceTest, AMissingFamilyOrABadRangeStopsTheBuildWithTheLine) {
    const char* bad[] = {
        "\nfont \"No Such Family Anywhere\" 15 \"x\" 32-126\n",
        "\nfont \"Liberation Sans\" 15 \"x\" 126-32\n",
        "\nfont \"Liberation Sans\" 15 \"x\" 32-70000\n",
        "\nfont \"Liberation Sans\" 2 \"x\" 32-126\n",
        "\nfont \"Liberation Sans\" \"x\" 32-126\n",
    };
    for (const char* text : bad) {
        LevelBuilder builder("");
        EXPECT_FALSE(builder.BuildText(text, "t.lvl.txt")) << text;
        EXPECT_NE(builder.Log().Text().find("t.lvl.txt:2"), std::string::npos) << builder.Log().Text();
    }
}

}  // namespace
