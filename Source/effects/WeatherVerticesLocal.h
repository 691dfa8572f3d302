// The vertices the weather, dust and god-ray effects write into their tiles and strips: with
// shader programs 16-bit positions in the current quantisation box
// (QuantizedPosition.h) and texture coordinates as shorts (2048 = 1.0),
// without them floats.
//
//   Put(vertex, position, argb);            // a line vertex
//   Put(vertex, position, argb, u, v);      // a sprite corner
#pragma once

#include <cstdint>

#include "Source/effects/QuantizedPosition.h"
#include "platform/d3d9/D3DXMath.h"

namespace weather_detail {

// Layouts: position and colour (12 or 16 bytes); with texture coordinates (16 or 24 bytes).
constexpr uint32_t kLinePackedLayout = 0x1082, kLinePlainLayout = 0x82;
constexpr uint32_t kSpritePackedLayout = 0x9282, kSpritePlainLayout = 0x282;
// Quads of one indexed strip: 6 N - 2 indices within 16 bits.
constexpr uint32_t kMaxStripQuads = 10922;

struct PackedStreak {
    int16_t p[4];
    uint32_t colour;
};
struct PlainStreak {
    float p[3];
    uint32_t colour;
};
struct PackedSprite {
    int16_t p[4];
    uint32_t colour;
    int16_t uv[2];
};
struct PlainSprite {
    float p[3];
    uint32_t colour;
    float uv[2];
};
static_assert(sizeof(PackedStreak) == 12 && sizeof(PlainStreak) == 16);
static_assert(sizeof(PackedSprite) == 16 && sizeof(PlainSprite) == 24);

// A texture coordinate as a short (2048 = 1.0), held to 16 bits (NaN reads as the low end).
inline int16_t PackedTextureCoordinate(float v) {
    const float scaled = v * 2048.0f;
    if (!(scaled > -32768.0f)) return -32768;
    return scaled >= 32767.0f ? int16_t{32767} : static_cast<int16_t>(scaled);
}

inline void Put(PackedStreak& v, const Vector3& p, uint32_t colour) {
    QuantizePosition(v.p, p.x, p.y, p.z);
    v.p[3] = 0;
    v.colour = colour;
}
inline void Put(PlainStreak& v, const Vector3& p, uint32_t colour) {
    v.p[0] = p.x, v.p[1] = p.y, v.p[2] = p.z;
    v.colour = colour;
}
inline void Put(PackedSprite& v, const Vector3& p, uint32_t colour, float u, float t) {
    QuantizePosition(v.p, p.x, p.y, p.z);
    v.p[3] = 0;
    v.colour = colour;
    v.uv[0] = PackedTextureCoordinate(u);
    v.uv[1] = PackedTextureCoordinate(t);
}
inline void Put(PlainSprite& v, const Vector3& p, uint32_t colour, float u, float t) {
    v.p[0] = p.x, v.p[1] = p.y, v.p[2] = p.z;
    v.colour = colour;
    v.uv[0] = u, v.uv[1] = t;
}

// The indices of quad `quad` (vertices 4 quad .. 4 quad + 3 in strip order) at `out`, joined to the one
// before by two repeated indices; yields the indices written.
inline uint32_t PutStripQuad(uint16_t* out, uint32_t quad) {
    const uint16_t first = static_cast<uint16_t>(4 * quad);
    uint32_t k = 0;
    if (quad > 0) {
        out[0] = static_cast<uint16_t>(first - 1);
        out[1] = first;
        k = 2;
    }
    for (uint16_t j = 0; j < 4; ++j) out[k++] = static_cast<uint16_t>(first + j);
    return k;
}

}  // namespace weather_detail
