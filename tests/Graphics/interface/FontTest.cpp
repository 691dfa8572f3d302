// Fonts through the level path (ReadFontChunk on written "font" chunks) and
// the load steps: ranges and the SpecialFont fallback, the Japanese-font
// rule, duplicates and the table's limit, malformed chunks read as far as
// they hold, and the built-in system font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceDiscardLocal.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedFixedWidthFont.h"
#include "Graphics/interface/RedVariableWidthFont.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/FontChunkFixture.h"

namespace {

// The input manager's part of a load: a SpecialFont of two icons (codes
// 0x8100 and 0x8101 on pages 128 and 129), named "icon_a" and "icon_b".
void DescribeSpecialFont() { DescribeTestSpecialFont({"icon_a", "icon_b"}); }

class Fonts : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        DescribeSpecialFont();
        CreateSystemFont();
    }
    void TearDown() override {
        SetJapaneseFontFlag(false);
        DestroyFonts();
        RenderDeviceFixture::TearDown();
    }
    RedVariableWidthFont* Read(const FontChunkSpec& spec) {
        bytes_.push_back(FontChunk(spec));
        ReadFontBytes(bytes_.back());
        return static_cast<RedVariableWidthFont*>(RedFont::Find(spec.name.c_str()));
    }
    std::vector<std::vector<uint8_t>> bytes_;
};

TEST_F(Fonts, TwoRangesAndTheFallbackForCodesOutside) {
    FontChunkSpec spec;
    spec.ranges = {{32, 126}, {160, 255}};
    RedVariableWidthFont* font = Read(spec);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetRangeCount(), 2);
    EXPECT_EQ(font->GetRanges()[1].first, 160);
    EXPECT_EQ(font->GetGlyphCount(), 95 + 96);
    ASSERT_NE(font->GetGlyph(u'A'), nullptr);
    EXPECT_EQ(font->GetGlyph(u'A')->code, u'A');
    EXPECT_EQ(font->GetGlyph(0xE9)->code, 0xE9);
    EXPECT_EQ(font->GetGlyph(127), nullptr);   // neither it nor the SpecialFont has one
    EXPECT_FALSE(font->HasInk(32));
    EXPECT_TRUE(font->HasInk(u'A'));
    // An icon code comes from the SpecialFont only once its page has a texture.
    EXPECT_EQ(font->GetGlyph(0x8100), nullptr);
    RedTexture icon;
    ASSERT_TRUE(icon.Create(64, 64, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("icon_a")));
    LinkSpecialFontTextures();
    const FontGlyph* g = font->GetGlyph(0x8100);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->page, 128);
    EXPECT_EQ(g->advance, 64);   // the glyph takes its texture's width
    EXPECT_EQ(g->bottom, 64);
    EXPECT_EQ(font->GetTexture(font->GetOwnPageCount() + 0), &icon);
    EXPECT_EQ(font->GetPageCount(), 1 + 2);
    EXPECT_EQ(GetSpecialFont()->GetGlyphs()[1].advance, 32);   // icon_b is missing: 32 pixels
    EXPECT_EQ(font->GetGlyph(0x8101), nullptr);
    icon.Release();
}

TEST_F(Fonts, SystemFontIsFoundUnderTheJapaneseFlagAndOthersBecomeJapanese) {
    Read(FontChunkSpec{});
    FontChunkSpec japanese;
    japanese.name = "japanese";
    Read(japanese);
    SetJapaneseFontFlag(true);
    RedFont* system = RedFont::Find("systemfont");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetName(), HashName("systemfont"));
    EXPECT_EQ(RedFont::Find("tst_font")->GetName(), HashName("japanese"));
    SetJapaneseFontFlag(false);
    EXPECT_EQ(RedFont::Find("tst_font")->GetName(), HashName("tst_font"));
}

TEST_F(Fonts, ASecondFontOfANameAndASecondNameKeepTheFirst) {
    FontChunkSpec first;
    first.advance = 7;
    FontChunkSpec second;
    second.advance = 9;
    CapturedLog log;
    Read(first);
    Read(second);
    EXPECT_EQ(RedFont::Find("tst_font")->GetGlyph(u'x')->advance, 7);
    EXPECT_TRUE(log.Contains("Font [tst_font]\tHash 0x"));
    // Within one chunk the NAME read last names the font.
    FontChunkSpec renamed;
    renamed.name = "other";
    renamed.names = {"tst_font", "other"};
    renamed.advance = 11;
    Read(renamed);
    EXPECT_EQ(RedFont::Find("tst_font")->GetGlyph(u'x')->advance, 7);
    EXPECT_EQ(RedFont::Find("other")->GetGlyph(u'x')->advance, 11);
}

TEST_F(Fonts, TheSixteenthFontIsRefusedAndNamed) {
    // The system font is the first; 14 more fit.
    for (int i = 0; i < 14; ++i) {
        FontChunkSpec spec;
        spec.name = "font_" + std::to_string(i);
        EXPECT_NE(Read(spec), nullptr) << i;
    }
    EXPECT_EQ(GetFontCount(), 15u);
    CapturedLog log;
    FontChunkSpec last;
    last.name = "font_last";
    EXPECT_EQ(Read(last), nullptr);
    EXPECT_TRUE(log.Contains("font table full"));
    EXPECT_TRUE(log.Contains("0x" /* the refused font's hash */));
    EXPECT_EQ(GetFontCount(), 15u);
    EXPECT_EQ(RedFont::Find("font_missing"), nullptr);   // a look-up of an absent name still ends
}

struct MalformedCase {
    const char* what;
    FontChunkSpec spec;
    int glyphs;       // read
    bool found;       // the font is entered
};

TEST_F(Fonts, MalformedChunksReadTheWholeRecordsTheyHold) {
    std::vector<MalformedCase> cases;
    {
        MalformedCase c{"count above FBOD's records", {}, 95, true};
        c.spec.headCount = 200;
        cases.push_back(c);
    }
    {
        MalformedCase c{"FBOD cut in a record", {}, 94, true};
        c.spec.fbodBytesCut = 10;
        cases.push_back(c);
    }
    {
        MalformedCase c{"no HEAD: FBOD read whole, no pages", {}, 95, true};
        c.spec.head = false;
        cases.push_back(c);
    }
    {
        MalformedCase c{"codes that do not rise end the records", {}, 10, true};
        c.spec.ranges = {{40, 49}, {45, 60}};
        cases.push_back(c);
    }
    {
        MalformedCase c{"more pages than FTEX holds", {}, 95, true};
        c.spec.headPages = 3;
        cases.push_back(c);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        MalformedCase& c = cases[i];
        c.spec.name = "bad_" + std::to_string(i);
        CapturedLog log;
        RedVariableWidthFont* font = Read(c.spec);
        ASSERT_EQ(font != nullptr, c.found) << c.what;
        if (font == nullptr) continue;
        EXPECT_EQ(font->GetGlyphCount(), c.glyphs) << c.what;
        EXPECT_GT(log.Count(), 1u) << c.what << ": named in the log";
    }
    // Without HEAD the font has no pages, so its glyphs count as absent.
    EXPECT_EQ(RedFont::Find("bad_2")->GetGlyph(u'A'), nullptr);
    // A page the chunk does not hold is absent; the one it holds draws.
    RedFont* pages = RedFont::Find("bad_4");
    EXPECT_EQ(pages->GetOwnPageCount(), 3);
    EXPECT_NE(pages->GetTexture(0), nullptr);
    EXPECT_EQ(pages->GetTexture(1), nullptr);
}

TEST_F(Fonts, ANameIsReadBoundedByTheChunkAnd255) {
    FontChunkSpec spec;
    spec.name = std::string(300, 'n');
    bytes_.push_back(FontChunk(spec));
    ReadFontBytes(bytes_.back());
    EXPECT_NE(RedFont::Find(std::string(255, 'n').c_str()), nullptr);
}

TEST_F(Fonts, SystemFontGlyphs) {
    RedFont* font = RedFont::Find("systemfont");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetGlyphCount(), 96);
    EXPECT_EQ(font->GetHeight(), 21);
    EXPECT_EQ(font->GetAscent(), 18);
    EXPECT_EQ(font->GetDescent(), 3);
    const FontGlyph* a = font->GetGlyph(u'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->advance, 12);
    EXPECT_EQ(a->right - a->left, 14);
    EXPECT_EQ(a->bottom - a->top, 20);
    // 'A' is code 65: cell 33, column 1, row 2 of the 16 x 21 grid.
    EXPECT_FLOAT_EQ(a->uLeft, 17.0f / 256.0f);
    EXPECT_FLOAT_EQ(a->vTop, 43.0f / 128.0f);
    EXPECT_FALSE(font->HasInk(32));
    EXPECT_NE(font->GetGlyph(32), nullptr);
    EXPECT_TRUE(font->HasInk(u'~'));
    EXPECT_EQ(font->GetGlyph(31), nullptr);   // the SpecialFont's answer
    EXPECT_EQ(font->GetGlyph(128), nullptr);
    const RedTexture* sheet = font->GetTexture(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->name, kSystemFontTexture);
    EXPECT_EQ(sheet->format, D3DFMT_A4R4G4B4);
    EXPECT_EQ(RedTexture::Find(kSystemFontTexture), sheet);
    // The sheet has ink inside the glyph cells and none in their first column.
    const uint8_t* pixels = GetSystemFontPixels();
    uint32_t inkA = 0, margin = 0;
    for (int y = 42; y < 63; ++y)
        for (int x = 16; x < 32; ++x) {
            const uint32_t alpha = pixels[(y * 256 + x) * 2 + 1] >> 4;
            (x == 16 ? margin : inkA) += alpha;
        }
    EXPECT_GT(inkA, 20u);
    EXPECT_EQ(margin, 0u);
    DestroyFonts();
    EXPECT_EQ(RedTexture::Find(kSystemFontTexture), nullptr);
    EXPECT_EQ(RedFont::Find("systemfont"), nullptr);
    EXPECT_EQ(GetSpecialFont(), nullptr);
}

TEST_F(Fonts, ALevelDiscardForgetsTheFontsInTheLevelsMemory) {
    RedFont* font = Read(FontChunkSpec{});
    ASSERT_NE(font, nullptr);
    const uint32_t count = GetFontCount();
    DiscardInterfaceLevelObjects(font, font + 1);
    EXPECT_EQ(RedFont::Find("tst_font"), nullptr);
    EXPECT_NE(RedFont::Find("systemfont"), nullptr);
    EXPECT_EQ(GetFontCount(), count - 1);
    delete font;   // this test's "level memory"
}

TEST_F(Fonts, ANewLoadStartsWithoutTheOldFonts) {
    Read(FontChunkSpec{});
    DestroyFonts();
    EXPECT_EQ(GetKeyNameMap().Count(), 0u);
    DescribeSpecialFont();
    CreateSystemFont();
    EXPECT_EQ(RedFont::Find("tst_font"), nullptr);
    EXPECT_NE(RedFont::Find("systemfont"), nullptr);
    EXPECT_EQ(GetFontCount(), 1u);
}

}  // namespace
