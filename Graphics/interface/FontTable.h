// The font table and the fonts' load steps: the 16-slot table of fonts by
// name hash, the SpecialFont of button icons (built from the descriptor the
// input manager fills) and the built-in "systemfont".
//
//   GetSpecialFontDescriptor() ... ;   // filled by the input manager (CreateSpecialFont)
//   CreateSystemFont();                // load: the SpecialFont, then "systemfont"
//   ReadFontChunk(chunk);              // each "font" chunk of the level files
//   LinkSpecialFontTextures();         // after the level files
//   RedFont* f = RedFont::Find("gamefont_small");
//   DestroyFonts();                    // unload
//
// At most 15 fonts (the system font included) are held; a further one is
// refused, deleted and named in the log. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/FontGlyph.h"
#include "Graphics/interface/TextGlyphMap.h"

class FileChunk;
class RedFont;
class RedVariableWidthFont;

constexpr uint32_t kFontTableSlots = 16;
// The texture of the system font's glyph sheet.
constexpr uint32_t kSystemFontTexture = 0x274E1290u;

// What the input manager hands the fonts for the SpecialFont: its name, the
// glyphs' codes, pages (128 + n) and advances, one texture name per page, and
// the icon map from name hash to code that brace names look up.
struct SpecialFontDescriptor {
    static constexpr uint32_t kMaxGlyphs = 16;

    uint32_t name = 0;
    uint16_t glyphCount = 0;
    uint8_t height = 0;
    FontGlyph glyphs[kMaxGlyphs];
    uint32_t textures[kMaxGlyphs] = {};
    uint8_t pageCount = 0;
    uint8_t linkFlag = 1;   // glyph sizes follow their textures
    TextGlyphMap iconMap;
};

// Created empty on first request; DestroyFonts deletes the descriptor and frees the key-name map.
SpecialFontDescriptor& GetSpecialFontDescriptor();
TextGlyphMap& GetKeyNameMap();

// The SpecialFont (null before CreateSystemFont and after DestroyFonts).
RedVariableWidthFont* GetSpecialFont();
// The system font becomes the default font (SetDefaultFont); null before.
RedFont* GetDefaultFont();

// Enters a font into the table; false (the caller keeps it) when its name is
// there or the table is full.
bool EnterFont(RedFont* font);
uint32_t GetFontCount();
// The font of a table slot (0 to 15), null for an empty one.
RedFont* GetFontInSlot(uint32_t slot);

// While set (here or by the Japanese text of the localisation), every font
// name but "systemfont" is looked up as "japanese".
void SetJapaneseFontFlag(bool on);
bool GetJapaneseFontFlag();

// The system font's glyph sheet: 256 x 128 A4R4G4B4 texels, rows top first.
const uint8_t* GetSystemFontPixels();
