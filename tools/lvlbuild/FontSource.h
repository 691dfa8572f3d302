// Font sources of the level builder: an installed font family rendered at a
// pixel size into one "font" chunk: HEAD, FBOD (one 24-byte record per glyph
// in code order), NAME and FTEX (per page its name and a 256 x 256 "tex_" of
// A8R8G8B8 only, white with the glyphs' coverage as alpha: DXT1 would lose it).
//
//   font "Liberation Sans" 15 "gamefont_small" 32-126 160-255     // in a .lvl.txt description
//
// The family is found by fontconfig and must be installed under that name;
// codes the face lacks are left out. Glyphs are packed in code order into
// rows of each page, one texel apart, so every run writes the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lvlbuild/TextureSource.h"

class ChunkWriter;

class FontSource {
public:
    static constexpr int kPageSize = 256;

    struct Range {
        uint32_t first = 0;
        uint32_t last = 0;
    };
    struct Glyph {
        uint16_t code;
        uint8_t page, advance, left, right, top, bottom;
        float uLeft, uRight, vTop, vBottom;
    };

    // "32-126" or "65" (decimal or 0x hexadecimal), codes 0 to 0xFFFF.
    static bool ParseRange(const std::string& text, Range& out, std::string& error);

    // Renders the codes of the ranges (in rising order, without repeats).
    bool Build(const std::string& family, int pixels, const std::vector<Range>& ranges, std::string& error);
    void Write(ChunkWriter& writer, const std::string& name) const;

    const std::vector<Glyph>& Glyphs() const { return glyphs_; }
    const std::vector<TextureSource::Image>& Pages() const { return pages_; }
    int Height() const { return height_; }
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }

private:
    std::vector<Glyph> glyphs_;
    std::vector<TextureSource::Image> pages_;
    int height_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
};
