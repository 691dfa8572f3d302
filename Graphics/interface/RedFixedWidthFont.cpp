/*
 * Cuts one texture into equal cells and gives each a glyph, so a code is found by subtracting 32
 * instead of searching. The constructor fills the whole glyph array; look-ups then only read it,
 * and codes outside it go to the fallback font. Pages work likewise: page 0 is the font's own
 * texture and higher ones are passed on to the fallback.
 */
#include "Graphics/interface/RedFixedWidthFont.h"

#include "Graphics/PC/RedTexture.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/RedVariableWidthFont.h"
#include "base/NameHash.h"

RedFixedWidthFont::RedFixedWidthFont(const char* name, RedTexture* texture, int w, int h, int ascent, int maxGlyphs)
    : texture_(texture) {
    name_ = HashName(name);
    const int texW = texture != nullptr ? static_cast<int>(texture->width) : 0;
    const int texH = texture != nullptr ? static_cast<int>(texture->height) : 0;
    // A null texture or a cell size of 0 ends in no glyphs, and the divisions by columns below are
    // then not reached.
    const int columns = w > 0 ? texW / w : 0;
    int count = h > 0 ? columns * (texH / h) : 0;
    if (maxGlyphs != 0 && maxGlyphs < count) count = maxGlyphs;
    // Codes are 16-bit: with at most 65503 glyphs the last code is 32 + 65502 = 65534, so none
    // wraps.
    if (count > 0xFFFF - 32) count = 0xFFFF - 32;
    height_ = static_cast<uint8_t>(h);
    ascent_ = static_cast<uint8_t>(ascent);
    descent_ = static_cast<int8_t>(h - ascent);
    glyphCount_ = static_cast<uint16_t>(count);
    glyphs_ = count > 0 ? new FontGlyph[count] : nullptr;
    const float fw = static_cast<float>(texW), fh = static_cast<float>(texH);
    for (int i = 0; i < count; ++i) {
        FontGlyph& g = glyphs_[i];
        // With 16 x 21 cells and 16 columns, code 65 is i = 33: column 1, row 2, so x = 16 and y =
        // 42.
        const int x = w * (i % columns), y = h * (i / columns);
        g.code = static_cast<uint16_t>(32 + i);
        g.advance = static_cast<uint8_t>(w - 4);
        g.page = 0;
        g.left = 0;
        g.right = static_cast<uint8_t>(w - 2);
        g.top = 0;
        g.bottom = static_cast<uint8_t>(h - 1);
        g.uLeft = static_cast<float>(x + 1) / fw;
        g.uRight = static_cast<float>(x + w) / fw;
        g.vTop = static_cast<float>(y + 1) / fh;
        g.vBottom = static_cast<float>(y + h) / fh;
    }
    if (RedFont::FindByHash(name_) == nullptr) EnterFont(this);
}

RedFixedWidthFont::~RedFixedWidthFont() = default;

int RedFixedWidthFont::GetPageCount() const { return 1 + (fallback_ != nullptr ? fallback_->GetPageCount() : 0); }

// Pages past the own one belong to the fallback, as in a variable font, so
// the icons the text layout stages on page 1 + n draw from the fallback's page n.
RedTexture* RedFixedWidthFont::GetTexture(int page) const {
    // Tested first, because the next test would also take these pages and subtract only 1.
    if (page >= static_cast<int>(kFallbackPageBase))
        return fallback_ != nullptr ? fallback_->GetTexture(page - static_cast<int>(kFallbackPageBase)) : nullptr;
    if (page >= 1) return fallback_ != nullptr ? fallback_->GetTexture(page - 1) : nullptr;
    return page == 0 ? texture_ : nullptr;
}

const FontGlyph* RedFixedWidthFont::FindOwnGlyph(uint16_t code) const {
    const int index = static_cast<int>(code) - 32;
    // The code is tested before the array is touched, since codes below 32 give a negative index.
    return code > 31 && index < glyphCount_ ? &glyphs_[index] : nullptr;
}

const FontGlyph* RedFixedWidthFont::GetGlyph(uint16_t code) const {
    if (const FontGlyph* g = FindOwnGlyph(code)) return g;
    return FallbackGlyph(code);
}

bool RedFixedWidthFont::HasInk(uint16_t code) const {
    if (code < 32 || static_cast<int>(code) - 32 >= glyphCount_)
        return fallback_ != nullptr && fallback_->HasInk(code);
    return code > 32;
}

const FontGlyph* RedFixedWidthFont::LookupGlyph(uint16_t code, bool* ink) const {
    if (const FontGlyph* g = FindOwnGlyph(code)) {
        *ink = code > 32;
        return g;
    }
    *ink = fallback_ != nullptr && fallback_->HasInk(code);
    return FallbackGlyph(code);
}
