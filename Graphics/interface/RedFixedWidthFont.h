// RedFixedWidthFont: a font over one texture laid out as a grid of equal
// cells, codes from 32 on in consecutive order (the built-in "systemfont").
//
//   RedFixedWidthFont font("systemfont", texture, 16, 21, 18, 160);   // 96 glyphs on a 256 x 128 sheet
//   font.SetFallback(special);
//
// The font enters itself into the font table unless its name is there.
// Main thread only.
#pragma once

#include "Graphics/interface/RedFont.h"

class RedFixedWidthFont : public RedFont {
public:
    // Cells w x h with ascent a; at most `maxGlyphs` glyphs (0: all cells).
    RedFixedWidthFont(const char* name, RedTexture* texture, int cellWidth, int cellHeight, int ascent,
                      int maxGlyphs);
    ~RedFixedWidthFont() override;

    int GetPageCount() const override;
    int GetOwnPageCount() const override { return 1; }
    RedTexture* GetTexture(int page) const override;
    const FontGlyph* GetGlyph(uint16_t code) const override;
    bool HasInk(uint16_t code) const override;
    const FontGlyph* FindOwnGlyph(uint16_t code) const override;
    const FontGlyph* LookupGlyph(uint16_t code, bool* ink) const override;

private:
    RedTexture* texture_;
};
