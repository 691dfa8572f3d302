// RedVariableWidthFont: a font of glyphs in runs of consecutive codes on
// several texture pages: the fonts of the level files' "font" chunks and the
// SpecialFont of button icons.
//
//   RedVariableWidthFont* font = new RedVariableWidthFont;
//   font->SetFallback(GetSpecialFont());
//   font->ReadChunk(chunk);                       // HEAD, FBOD, NAME, FTEX
//   const FontGlyph* g = font->GetGlyph(u'e');    // null: neither it nor its fallback has one
//
// A glyph counts only when the font has a texture for its page; a page at or
// past the page count (below 128) counts as absent. Pages 128 + n are the
// fallback's page n, or without a fallback (the SpecialFont) the own page n.
// Main thread only.
#pragma once

#include "Graphics/interface/RedFont.h"

class FileChunk;
struct SpecialFontDescriptor;

class RedVariableWidthFont : public RedFont {
public:
    struct Range {
        uint16_t first;
        uint16_t last;
    };
    // Pages above this count would collide with the fallback's numbers.
    static constexpr int kMaxPages = 128;

    RedVariableWidthFont() = default;
    ~RedVariableWidthFont() override;

    int GetPageCount() const override;
    int GetOwnPageCount() const override { return pageCount_; }
    RedTexture* GetTexture(int page) const override;
    const FontGlyph* GetGlyph(uint16_t code) const override;
    bool HasInk(uint16_t code) const override;
    const FontGlyph* FindOwnGlyph(uint16_t code) const override;
    const FontGlyph* LookupGlyph(uint16_t code, bool* ink) const override;
    const FontGlyph* LookupGlyphInRun(uint16_t code, bool* ink, PageRun* run) const override;
    void LookupGlyphs(const char16_t* text, int length, const FontGlyph** glyphs, uint8_t* ink) const override;

    // Reads a "font" chunk; what is malformed is named in the log and skipped.
    // False when the chunk gave no usable glyphs or no name.
    bool ReadChunk(FileChunk& chunk);
    // The SpecialFont from its descriptor (pages empty until LinkTextures).
    void BuildFromDescriptor(const SpecialFontDescriptor& descriptor);
    // Pages from the texture table by the descriptor's names; with its link
    // flag, each glyph's size follows its page's texture width (32 when missing).
    void LinkTextures(const SpecialFontDescriptor& descriptor);

    int GetRangeCount() const { return rangeCount_; }
    const Range* GetRanges() const { return ranges_; }

private:
    // One range per run of consecutive codes; a code that does not rise ends the glyphs.
    void BuildRanges();
    void SetPageCount(int count);
    // LookupGlyphInRun's body, inlined into the look-up over a text.
    const FontGlyph* LookupInRun(uint16_t code, bool* ink, PageRun* run) const;

    uint8_t pageCount_ = 0;
    RedTexture** pages_ = nullptr;
    Range* ranges_ = nullptr;
    int32_t rangeCount_ = 0;
};
