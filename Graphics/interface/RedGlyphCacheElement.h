// RedGlyphCacheElement: the drawn half of a text element: the quads of its
// laid-out glyphs, one glyph-pool chain and one "interface" shader instance
// (with that page's texture) per page of its font, drawn as one triangle
// list per page. A build drawn a second time unchanged is kept in a static
// buffer of its own per page, drawn from there until the glyphs change.
//
//   element.SetFont("gamefont_small");          // page arrays for the font's pages
//   ... RedTextElement lays out into the staging list and BuildGlyphs ...
//   element.ReleaseGlyphs();                    // the chains back to the pool
//
// Main thread only.
#pragma once

#include "Graphics/interface/GlyphPool.h"
#include "Graphics/interface/RedInterfaceElement.h"

class RedFont;
class pcInterfaceShader;
class pcRedPrimitive;

// One glyph quad of a layout: screen rectangle, texture rectangle, page.
struct StagedGlyph {
    float left, top, uLeft, vTop;
    float right, bottom, uRight, vBottom;
    uint8_t page;
};

class RedGlyphCacheElement : public RedInterfaceElement {
public:
    // Glyphs one layout stages at most.
    static constexpr uint32_t kMaxStagedGlyphs = 512;

    RedGlyphCacheElement() = default;
    explicit RedGlyphCacheElement(const char* name) : RedInterfaceElement(name) {}
    ~RedGlyphCacheElement() override;

    void SetRenderMode(int mode) override { blendMode_ = mode; }
    int GetRenderMode() const override { return blendMode_; }
    void ReleaseResources() override;
    void Render(const Matrix4& world, uint32_t colour) override;

    // RedFont::Find (null or empty: none), then SetFontObject.
    void SetFont(const char* name);
    void SetFontByHash(uint32_t nameHash);
    // Returns the glyphs, rebuilds the page arrays for the font's pages (the text is not laid out again).
    void SetFontObject(RedFont* font);
    RedFont* GetFont() const { return font_; }
    // Every page count 0, every chain back to the pool.
    void ReleaseGlyphs();

    void SetStyle(int style) { style_ = style; }
    int GetStyle() const { return style_; }
    int GetPageArrayCount() const { return pages_; }
    uint32_t GetPageGlyphCount(int page) const;
    // Whether any page holds glyphs of the last layout.
    bool HoldsGlyphs() const;
    const GlyphChain* GetPageChain(int page) const;
    pcInterfaceShader* GetPageShader(int page) const;

    // The shared staging list of the layout running now.
    static void ClearStaging();
    // False (nothing staged) when the list is full or the page lies past the page arrays.
    bool StageGlyph(const StagedGlyph& glyph) {
        if (s_staging.count >= kMaxStagedGlyphs || glyph.page >= pages_) return false;
        s_staging.glyphs[s_staging.count++] = glyph;
        ++pageGlyphCounts_[glyph.page];
        return true;
    }
    static uint32_t GetStagedCount() { return s_staging.count; }
    // Glyph quads BuildGlyphs has written since the process started.
    static uint64_t GetBuiltGlyphCount() { return s_builtGlyphs; }
    static const StagedGlyph* GetStaged() { return s_staging.glyphs; }

protected:
    // The staged quads into fresh chains, page by page (two triangles each).
    void BuildGlyphs();

    RedFont* font_ = nullptr;
    int blendMode_ = 0;
    int style_ = 0;

private:
    void FreePageArrays();
    // The kept static copies freed (or forgotten once the buffer registry was emptied).
    void DropKeptPages();
    // A static copy of a page's chain, in this element's heap; null when it cannot be had.
    pcRedPrimitive* KeepPage(const GlyphChain& chain) const;

    // The staging list of the layout running now (one for all elements).
    struct Staging {
        StagedGlyph glyphs[kMaxStagedGlyphs];
        uint32_t count = 0;
    };
    static Staging s_staging;
    static uint64_t s_builtGlyphs;

    int pages_ = 0;
    uint32_t* pageGlyphCounts_ = nullptr;
    GlyphChain* pageChains_ = nullptr;
    pcInterfaceShader** pageShaders_ = nullptr;
    pcRedPrimitive** pageKept_ = nullptr;
    uint32_t keptGeneration_ = 0;   // the buffer registry's when a page was kept, else 0
    bool builtDrawn_ = false;   // the glyphs of this build were drawn once
};
