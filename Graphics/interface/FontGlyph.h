// FontGlyph: one character of a font: its advance, the texture page it lies
// on (128 + n: page n of the fallback font) and its quad, relative to the pen
// position and the top of the line, with the quad's texture coordinates.
#pragma once

#include <cstdint>

struct FontGlyph {
    uint16_t code = 0;
    uint8_t advance = 0;
    uint8_t page = 0;
    uint8_t left = 0, right = 0;
    uint8_t top = 0, bottom = 0;
    float uLeft = 0.0f, uRight = 0.0f;
    float vTop = 0.0f, vBottom = 0.0f;
};

// A page at or above this number belongs to the fallback font.
constexpr uint32_t kFallbackPageBase = 128;
