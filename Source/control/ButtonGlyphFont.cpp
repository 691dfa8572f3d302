// The input manager's button-glyph font step (level load): the SpecialFont
// descriptor the fonts build their fallback font from, and its icon map.
#include <cstdio>

#include "Graphics/interface/FontTable.h"
#include "Source/control/ControlLevelServices.h"
#include "base/NameHash.h"

namespace {

struct ButtonGlyph {
    uint16_t code;
    uint32_t iconName;
};

// Seven entries; the two empty ones end the font's glyphs (codes must rise).
constexpr ButtonGlyph kButtonGlyphs[] = {
    {0x7FFF, 0x7F0688E4u}, {0x8100, 0x592F1C52u}, {0x8101, 0x7F0688E4u}, {0x8200, 0x00288768u},
    {0x8201, 0xEE286B12u}, {0, 0},                 {0, 0},
};
constexpr uint8_t kGlyphAdvance = 50;
constexpr uint8_t kGlyphHeight = 32;

}  // namespace

void CreateSpecialFont() {
    SpecialFontDescriptor& d = GetSpecialFontDescriptor();
    d.name = HashName("SpecialFont");
    d.height = kGlyphHeight;
    d.glyphCount = static_cast<uint16_t>(sizeof kButtonGlyphs / sizeof kButtonGlyphs[0]);
    d.pageCount = static_cast<uint8_t>(d.glyphCount);
    d.linkFlag = 1;
    d.iconMap.Clear();
    for (uint16_t n = 0; n < d.glyphCount; ++n) {
        const ButtonGlyph& b = kButtonGlyphs[n];
        FontGlyph& g = d.glyphs[n];
        g = FontGlyph{};
        g.code = b.code;
        g.advance = kGlyphAdvance;
        g.page = static_cast<uint8_t>(kFallbackPageBase + n);
        // One icon texture per page, named by its page.
        char name[32];
        std::snprintf(name, sizeof name, "buttonglyph_%u", static_cast<unsigned>(n));
        d.textures[n] = HashName(name);
        if (b.iconName != 0) d.iconMap.Set(b.iconName, b.code);   // a repeated name keeps the later code
    }
}
