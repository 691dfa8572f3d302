// The text element's layout through its own path (font from a "font"
// chunk, SetText, Layout or the draw): line breaking at words and in the
// middle of long words, collapsed blanks, the line ring under bottom
// justification, icons shrunk to the line, brace names, tabs, the cursor,
// the staging limit and the pool's vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Graphics/interface/DrawnVertices.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/GlyphPool.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedFont.h"
#include "Graphics/interface/RedTextElement.h"
#include "Graphics/interface/ScreenTransform2D.h"
#include "base/NameHash.h"
#include "support/FontChunkFixture.h"

namespace {

class TextLayout : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        DescribeTestSpecialFont({"icon_a"});
        CreateSystemFont();
        CreateGlyphCache(6000);
        bytes_ = FontChunk(MakeFontSpec("tst_font", {{32, 126}, {160, 255}}, 10, 10));
        ReadFontBytes(bytes_);
        noSpace_ = FontChunk(MakeFontSpec("tst_nospace", {{33, 126}, {0x9000, 0x9000}}, 10, 10));
        ReadFontBytes(noSpace_);
        text_.SetFont("tst_font");
        text_.SetIntercharacterSpacing(0);
    }
    void TearDown() override {
        text_.ReleaseResources();
        DestroyFonts();
        RenderDeviceFixture::TearDown();
    }
    static std::vector<StagedGlyph> Staged() {
        const StagedGlyph* s = RedGlyphCacheElement::GetStaged();
        return std::vector<StagedGlyph>(s, s + RedGlyphCacheElement::GetStagedCount());
    }
    static std::vector<float> Lefts() {
        std::vector<float> x;
        for (const StagedGlyph& g : Staged()) x.push_back(g.left);
        return x;
    }
    std::vector<uint8_t> bytes_, noSpace_;
    RedTextElement text_;
};

TEST_F(TextLayout, WordWrapBreaksAtSpacesAndInsideAWordWiderThanTheBox) {
    text_.SetTextBox(100, 0);
    text_.SetTextBreak(1);
    text_.SetText(u"aaaa aaaa aaaa bbbbbbbbbbbb", false);
    text_.Layout();
    EXPECT_EQ(text_.GetLineCount(), 4);
    EXPECT_EQ(text_.GetMaxLineWidth(), 100);
    const std::vector<StagedGlyph> g = Staged();
    ASSERT_EQ(g.size(), 24u);   // spaces have no ink
    EXPECT_EQ(g[0].top, 0.0f);
    EXPECT_EQ(g[4].left, 51.0f);    // the second word on the first line (glyphs start 1 in)
    EXPECT_EQ(g[8].top, 20.0f);     // the third word opens line two
    EXPECT_EQ(g[8].left, 1.0f);
    EXPECT_EQ(g[12].top, 40.0f);    // ten b's fill line three
    EXPECT_EQ(g[21].left, 91.0f);
    EXPECT_EQ(g[22].top, 60.0f);    // two are left for line four
    float l, t, r, b;
    text_.GetDisplayRect(&l, &t, &r, &b);
    EXPECT_EQ(r - l, 100.0f);
    EXPECT_EQ(b - t, 80.0f);
    // Centred lines start at half of what they leave free.
    text_.SetJustify(2, 0);
    text_.Layout();
    EXPECT_EQ(Staged()[8].left, 31.0f);
}

TEST_F(TextLayout, CollapsedBlanksMeasureAsOneButThePenCrossesThemAll) {
    text_.SetTextBreak(2);
    text_.SetText(u"a   b", true);
    text_.Layout();
    EXPECT_EQ(text_.GetTotalAdvance(), 30);
    EXPECT_EQ(Lefts(), (std::vector<float>{1.0f, 41.0f}));
    // Right-justified in a box of 100, the measured 30 decide the start; the
    // drawing's 50 cross the box: clip mode 0 ends the line there, mode 1 does not.
    text_.SetTextBox(100, 0);
    text_.SetJustify(1, 0);
    text_.Layout();
    EXPECT_EQ(Lefts(), (std::vector<float>{71.0f}));
    text_.SetTextClip(1);
    text_.Layout();
    EXPECT_EQ(Lefts(), (std::vector<float>{71.0f, 111.0f}));
    // A newline right after a blank is dropped: one line.
    text_.SetJustify(0, 0);
    text_.SetText(u"a \nb", false);
    text_.Layout();
    EXPECT_EQ(text_.GetLineCount(), 1);
    text_.SetText(u"a\nb", false);
    text_.Layout();
    EXPECT_EQ(text_.GetLineCount(), 2);
}

TEST_F(TextLayout, ABoxOfTwoAndAHalfLinesShowsTheLastTwoBottomJustifiedAndTheFirstTwoTop) {
    text_.SetTextBox(0, 50);
    text_.SetText(u"1\n2\n3\n4\n5", false);
    text_.SetJustify(0, 1);
    text_.Layout();
    EXPECT_EQ(text_.GetLineCount(), 2);
    std::vector<StagedGlyph> g = Staged();
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].top, 10.0f);   // 50 - 2 x 20
    EXPECT_EQ(g[1].top, 30.0f);
    // The lines staged are "4" and "5": the glyph records are in code order.
    EXPECT_EQ(g[0].uLeft, u'4' / 65536.0f);
    EXPECT_EQ(g[1].uLeft, u'5' / 65536.0f);
    text_.SetJustify(0, 0);
    text_.Layout();
    EXPECT_EQ(text_.GetLineCount(), 2);
    EXPECT_EQ(Staged()[0].top, 0.0f);
    // A line height of 0 or less leaves a ring of one line.
    text_.SetLeading(-30);
    text_.Layout();
    EXPECT_EQ(text_.GetLineCount(), 1);
}

TEST_F(TextLayout, AnIconShrinksToTheLine) {
    RedTexture icon;
    ASSERT_TRUE(icon.Create(64, 64, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("icon_a")));
    LinkSpecialFontTextures();
    text_.SetFontObject(RedFont::Find("tst_font"));   // page arrays for the icon's page
    text_.SetText(u"x{accept}y", false);
    text_.Layout();
    const std::vector<StagedGlyph> g = Staged();
    ASSERT_EQ(g.size(), 3u);
    // 1.2 x 20 / 64 = 0.375: a 24-pixel square after the 10 of "x".
    EXPECT_EQ(g[1].left, 10.0f);
    EXPECT_EQ(g[1].right, 34.0f);
    EXPECT_EQ(g[1].bottom, 24.0f);
    EXPECT_EQ(g[1].page, 1);   // the font's own page count + 0
    EXPECT_EQ(g[2].left, 35.0f);
    EXPECT_EQ(text_.GetPageGlyphCount(1), 1u);
    EXPECT_EQ(text_.GetPageShader(1) != nullptr, true);
    icon.Release();
}

TEST_F(TextLayout, BraceNames) {
    GetKeyNameMap().Set(HashName("jump"), u'J');
    GetKeyNameMap().Set(HashName(std::string(255, 'k').c_str()), u'K');
    struct Case {
        const char16_t* text;
        std::u16string laidOut;
    };
    const std::u16string longName = u"{" + std::u16string(300, u'k') + u"}";
    const Case cases[] = {
        {u"a{jump}b", u"aJb"},
        {u"{nothing}", u"{nothing}"},           // only unknown names: as written
        {u"{nothing}x{jump}", u" xJ"},          // an unknown one among known ones: a space
        {u"a{jump}b{ju", u"aJb"},               // an unclosed group is dropped
        {u"{{jump}", u"J"},                     // a second "{" restarts the name
        {u"{accept}", std::u16string(1, char16_t(0x8100))},   // the SpecialFont's icon map
        {longName.c_str(), u"K"},               // names are cut at 255
    };
    for (const Case& c : cases) {
        char16_t out[1024];
        const bool found = RedTextElement::SubstituteBraces(c.text, out);
        const std::u16string got = found ? std::u16string(out) : std::u16string(c.text);
        EXPECT_EQ(got, c.laidOut) << std::string(c.text, c.text + 12).c_str();
    }
    text_.SetText(u"a{jump}b", false);
    text_.Layout();
    EXPECT_EQ(Staged().size(), 3u);
    text_.SetProcessBraces(false);
    text_.Layout();
    EXPECT_EQ(Staged().size(), 8u);
}

TEST_F(TextLayout, TabsStopsAndTabsWithoutStops) {
    text_.SetText(u"a\tb", false);
    text_.Layout();
    EXPECT_EQ(Lefts(), (std::vector<float>{1.0f, 81.0f}));   // 8 x (0 + 10)
    text_.SetTabSpacing(25);
    text_.Layout();
    EXPECT_EQ(Lefts(), (std::vector<float>{1.0f, 26.0f}));
    // No space glyph and no tab spacing: a tab advances as a space (line height / 2).
    text_.SetFont("tst_nospace");
    text_.SetTabSpacing(0);
    text_.Layout();
    EXPECT_EQ(Lefts(), (std::vector<float>{1.0f, 21.0f}));
    // A code above 32766 of the font's own on page 0 would stage below page 0: skipped.
    text_.SetText(u"a\x9000", false);
    text_.Layout();
    EXPECT_EQ(Staged().size(), 1u);
}

TEST_F(TextLayout, CursorAtAnIndexAtTheEndOrNone) {
    const float bar = RedFont::Find("tst_font")->GetGlyph(u'|')->advance * 0.5f + 0.5f;
    text_.SetText(u"abc", false);
    text_.SetCursorPos(1);
    text_.Layout();
    std::vector<float> x = Lefts();
    ASSERT_EQ(x.size(), 4u);
    EXPECT_EQ(x[1], std::floor(10.0f - bar + 1.0f + 0.5f));   // before "b" (the glyph's left is 1)
    text_.SetCursorPos(3);
    text_.Layout();
    x = Lefts();
    ASSERT_EQ(x.size(), 4u);
    EXPECT_EQ(x[3], std::floor(30.0f - bar + 1.0f + 0.5f));
    text_.SetCursorPos(4);   // past the text: none
    text_.Layout();
    EXPECT_EQ(Staged().size(), 3u);
    text_.SetCursorPos(RedTextElement::kNoCursor);
    text_.Layout();
    EXPECT_EQ(Staged().size(), 3u);
}

TEST_F(TextLayout, StagingStopsAt512AndThePoolHoldsTheQuads) {
    const std::u16string many(600, u'a');
    text_.SetText(many.c_str(), false);
    text_.Layout();
    EXPECT_EQ(RedGlyphCacheElement::GetStagedCount(), 512u);
    EXPECT_EQ(text_.GetPageGlyphCount(0), 512u);
    const GlyphChain* chain = text_.GetPageChain(0);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->glyphs, 512u);
    EXPECT_EQ(GetFreeGlyphBlocks(), GetGlyphPoolBlocks() - 64);
    text_.SetText(u"ab", false);
    text_.Layout();
    const GlyphBlock* block = text_.GetPageChain(0)->first;
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->used, 12u);
    EXPECT_EQ(block->next, nullptr);
    // Two triangles per glyph: top-left, bottom-left, top-right, bottom-left, bottom-right, top-right.
    const GlyphVertex* v = block->vertices;
    EXPECT_EQ(v[0].x, 1.0f);
    EXPECT_EQ(v[1].y, 20.0f);
    EXPECT_EQ(v[2].x, 10.0f);
    EXPECT_EQ(v[4].y, 20.0f);
    EXPECT_EQ(v[5].x, v[2].x);
    EXPECT_EQ(GetFreeGlyphBlocks(), GetGlyphPoolBlocks() - 1);
    text_.ClearLayout();
    EXPECT_EQ(GetFreeGlyphBlocks(), GetGlyphPoolBlocks());
}

// The quads a layout builds, page by page, and the staged list, as one FNV-1a hash per case: laid out with
// wrapping, justification, scales, spacing, tabs, a cursor, clipping, a font of three pages and an icon on the
// special font's page. The hashes are those of the layout as it was written first; a faster layout draws the
// same vertices.
TEST_F(TextLayout, TheLaidOutVerticesStayTheSameForEachCase) {
    FontChunkSpec paged = MakeFontSpec("tst_paged", {{32, 126}}, 10, 5);
    paged.pages = 3;
    paged.height = 18;
    paged.advanceOf = [](uint16_t code) { return static_cast<uint8_t>(5 + code % 9); };
    paged.pageOf = [](uint16_t code) { return static_cast<uint8_t>(code % 3); };
    std::vector<uint8_t> pagedBytes = FontChunk(paged);
    ReadFontBytes(pagedBytes);
    RedTexture icon;
    ASSERT_TRUE(icon.Create(64, 64, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("icon_a")));
    LinkSpecialFontTextures();
    struct Case {
        const char* font;
        const char16_t* text;
        int boxWidth, boxHeight, breakMode, horizontal, vertical, clip, spacing, leading;
        float xScale, yScale;
        uint16_t cursor;
        int pages;   // pages holding glyphs
        uint64_t hash;
    } const cases[] = {
        {"tst_paged", u"the quick brown fox jumps over the lazy dog and on", 200, 0, 3, 0, 0, 0, 0, 0, 1, 1, 0xFFFF,
         3, 0x2a6b675a64f3f4ecull},
        {"tst_paged", u"aaaa bbbb cccc dddddddddddddddddddddd e", 100, 0, 1, 2, 0, 0, 1, 2, 1, 1, 0xFFFF,
         3, 0x600255021a198832ull},
        {"tst_paged", u"right   and\nnew  lines\there", 150, 60, 2, 1, 1, 0, 0, 0, 1, 1, 7, 3, 0x7240f6755ecf7916ull},
        {"tst_paged", u"scaled text that wraps in its box", 120, 0, 1, 0, 2, 0, 2, 0, 1.5f, 0.75f, 0xFFFF,
         3, 0x66e75329b27bf704ull},
        {"tst_font", u"x{accept}y and a tab\tstop", 0, 0, 0, 0, 3, 0, 0, 0, 1, 1, 3, 2, 0x0c971e24e88709b5ull},
        {"tst_font", u"clipped at the box edge", 90, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0xFFFF, 1, 0x47dd4234292c1786ull},
        {"tst_font", u"not clipped at the box edge", 90, 0, 0, 1, 0, 1, 0, 0, 1.25f, 1, 0xFFFF,
         1, 0xb4c4037715cb8023ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + std::to_string(&c - cases));
        RedTextElement e;
        e.SetFont(c.font);
        e.SetProcessBraces(true);
        e.SetTextBox(c.boxWidth, c.boxHeight);
        e.SetTextBreak(c.breakMode);
        e.SetJustify(c.horizontal, c.vertical);
        e.SetTextClip(c.clip);
        e.SetIntercharacterSpacing(c.spacing);
        e.SetLeading(c.leading);
        e.SetTextScale(c.xScale, c.yScale);
        e.SetCursorPos(c.cursor);
        e.SetText(c.text, false);
        e.Layout();
        uint64_t h = 14695981039346656037ull;
        const auto mix = [&h](const void* data, size_t n) {
            for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
        };
        int quads = 0, pages = 0;
        for (int page = 0; page < e.GetPageArrayCount(); ++page) {
            const uint32_t n = e.GetPageGlyphCount(page);
            mix(&n, sizeof n);
            pages += n != 0 ? 1 : 0;
            for (const GlyphBlock* b = e.GetPageChain(page)->first; b != nullptr; b = b->next) {
                mix(b->vertices, sizeof(GlyphVertex) * b->used);
                quads += static_cast<int>(b->used / 6);
            }
        }
        for (const StagedGlyph& g : Staged()) {
            mix(&g, offsetof(StagedGlyph, page));
            mix(&g.page, 1);
        }
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(quads, static_cast<int>(Staged().size()));
        EXPECT_EQ(h, c.hash) << std::hex << "0x" << h;
        e.ReleaseResources();
    }
    icon.Release();
}

TEST_F(TextLayout, DrawingLaysOutWhenMarkedAndNotAtAlphaZero) {
    text_.SetText(u"abc", false);
    EXPECT_TRUE(text_.NeedsLayout());
    BeginScene();
    size_t from = Device()->CallLines().size();
    text_.Render(Matrix4::Identity(), 0x00FFFFFFu);
    EXPECT_TRUE(text_.NeedsLayout());
    EXPECT_TRUE(DrawCalls(Device(), from).empty());
    from = Device()->CallLines().size();
    text_.Render(Matrix4::Identity(), 0xFFFFFFFFu);
    EXPECT_FALSE(text_.NeedsLayout());
    const std::vector<std::string> draws = DrawCalls(Device(), from);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(draws[0].rfind("DrawPrimitive(4, ", 0) == 0 && draws[0].find(", 6)") != std::string::npos) << draws[0];
    const auto drawn = DrawnVertices<GlyphVertex>(Device(), from);
    ASSERT_EQ(drawn.size(), 18u);
    EXPECT_EQ(drawn[6].x, 11.0f);   // "b"
    EXPECT_EQ(drawn[2].u, 0.5f);
    EndScene();
    // Hidden, then shown: a disabled element holds no glyphs; showing lays it out.
    text_.SetVisible(false);
    EXPECT_EQ(text_.GetPageGlyphCount(0), 0u);
    text_.SetVisible(true);
    EXPECT_EQ(text_.GetPageGlyphCount(0), 3u);
    // Laid out at once while not enabled: cleared again.
    text_.SetEnabled(false);
    text_.SetText(u"abcd", true);
    EXPECT_EQ(text_.GetPageGlyphCount(0), 0u);
    text_.CreateHotSpot(1);
    EXPECT_EQ(text_.GetHotSpot()->MaxX(), 41.0f);
}

// An interface script sets its texts every frame: the same text again keeps
// the glyphs built for it; a changed text, box or font builds them anew.
TEST_F(TextLayout, AnUnchangedTextBuildsNoGlyphOnItsNextDraw) {
    text_.SetTextBox(200, 0);
    BeginScene();
    auto drawAfterSetting = [&](const char16_t* text) {
        const uint64_t before = RedGlyphCacheElement::GetBuiltGlyphCount();
        text_.SetText(text, false);
        const size_t from = Device()->CallLines().size();
        text_.Render(Matrix4::Identity(), 0xFFFFFFFFu);
        EXPECT_EQ(DrawCalls(Device(), from).size(), 1u) << "drawn every time";
        return RedGlyphCacheElement::GetBuiltGlyphCount() - before;
    };
    EXPECT_EQ(drawAfterSetting(u"ammo 12"), 6u);
    const std::u16string same = u"ammo 12";   // another buffer with the same characters
    EXPECT_EQ(drawAfterSetting(same.c_str()), 0u);
    EXPECT_EQ(drawAfterSetting(u"ammo 11"), 6u);
    text_.SetTextBox(10, 0);
    EXPECT_EQ(drawAfterSetting(u"ammo 11"), 6u) << "a new box";
    text_.SetFont("tst_nospace");
    EXPECT_EQ(drawAfterSetting(u"ammo 11"), 6u) << "a new font";
    // A cleared layout is made again by the same text.
    text_.SetText(nullptr, false);
    EXPECT_EQ(text_.GetPageGlyphCount(0), 0u);
    EXPECT_EQ(drawAfterSetting(u"ammo 11"), 6u);
    // Brace names follow the key map: laid out each time.
    EXPECT_GT(drawAfterSetting(u"{icon_a} 3"), 0u);
    EXPECT_GT(drawAfterSetting(u"{icon_a} 3"), 0u);
    EndScene();
}

// A text drawn unchanged a second time moves into a static buffer of its
// own: later draws lock nothing and draw the same quads; a change frees it.
TEST_F(TextLayout, AnUnchangedTextIsDrawnFromABufferOfItsOwnUntilItChanges) {
    text_.SetTextBox(200, 0);
    text_.SetText(u"ammo 12", false);
    struct Draw {
        size_t locks = 0, creates = 0, draws = 0;
        std::vector<GlyphVertex> vertices;
    };
    auto draw = [&]() {
        BeginScene();
        const size_t from = Device()->CallLines().size();
        text_.Render(Matrix4::Identity(), 0xFFFFFFFFu);
        Draw d;
        const std::vector<std::string> lines = Device()->CallLines();
        for (size_t i = from; i < lines.size(); ++i) {
            d.locks += lines[i].rfind("Lock(", 0) == 0;
            d.creates += lines[i].rfind("CreateVertexBuffer(", 0) == 0;
        }
        d.draws = DrawCalls(Device(), from).size();
        d.vertices = DrawnVertices<GlyphVertex>(Device(), from);
        EndScene();
        return d;
    };
    auto same = [](const std::vector<GlyphVertex>& a, const std::vector<GlyphVertex>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(GlyphVertex) * a.size()) == 0;
    };
    const Draw first = draw();
    EXPECT_EQ(first.locks, 1u) << "the first draw goes through the frame's dynamic room";
    ASSERT_EQ(first.vertices.size(), 36u);
    const size_t objects = d3d_->LiveObjects();
    const Draw second = draw();
    EXPECT_EQ(second.creates, 1u);
    EXPECT_EQ(d3d_->LiveObjects(), objects + 1);
    for (int i = 0; i < 3; ++i) {
        const Draw later = draw();
        EXPECT_EQ(later.locks, 0u);
        EXPECT_EQ(later.creates, 0u);
        EXPECT_EQ(later.draws, 1u);
        EXPECT_TRUE(same(later.vertices, first.vertices));
    }
    text_.SetText(u"ammo 11", false);
    const Draw changed = draw();
    EXPECT_EQ(d3d_->LiveObjects(), objects) << "the kept buffer is freed with its glyphs";
    EXPECT_EQ(changed.locks, 1u);
    EXPECT_FALSE(same(changed.vertices, first.vertices));
    draw();
    const size_t keptAgain = d3d_->LiveObjects();
    text_.SetText(nullptr, false);
    text_.SetText(u"ammo 12", false);
    draw();   // the device's stream now holds the dynamic buffer, not the freed one
    EXPECT_EQ(d3d_->LiveObjects(), keptAgain - 1) << "a cleared text frees it too";
    // The device goes while a text still keeps a buffer: the text forgets it.
    draw();
    DestroyFonts();
    ReleaseDeviceObjects();
    DestroyAllTextures();
    ReleaseDevice();
    started_ = false;
    text_.ReleaseResources();
    EXPECT_EQ(d3d_->LiveObjects(), 0u);
}

TEST_F(TextLayout, WithoutAFontNothingIsLaidOutAndTheElementStaysMarked) {
    RedTextElement none;
    none.SetFont("no_such_font");
    none.SetText(u"abc", false);
    EXPECT_EQ(none.Layout(), 0);
    EXPECT_TRUE(none.NeedsLayout());
    BeginScene();
    const size_t from = Device()->CallLines().size();
    none.Render(Matrix4::Identity(), 0xFFFFFFFFu);
    EXPECT_TRUE(DrawCalls(Device(), from).empty());
    EndScene();
}

}  // namespace
