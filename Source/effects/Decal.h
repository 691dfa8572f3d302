// Decal: one textured patch laid on world geometry, owned by its DecalClass:
// its bounds, age and faded colour, and its own triangle strip of 24-byte
// vertices (position, colour, texture coordinates). Elements of the pool
// "Decal"; the arrays are the decal's own, in one block: the vertices, zeros
// up to a multiple of four vertices, then the joined list the class's strip
// takes: the first and the last index twice, padded with zeros to a multiple
// of eight (`indices` is `joined + 1`). The vertices' own colours are not
// kept (0): the strip gives each the decal's colour with its faded alpha.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

struct DecalVertex {
    float x, y, z;
    uint32_t colour;   // bytes blue, green, red, alpha from the lowest
    float u, v;
};
static_assert(sizeof(DecalVertex) == 24, "the 0x282 layout");

struct Decal {
    // The draw's fields first, then the block of a small decal, so that a drawn decal is read from one span.
    Vector3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    int32_t visibility = -1;   // the camera's sphere test; -1 outside
    float distanceFade = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;   // the fourth byte is the faded alpha
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t slot = 0;   // its place in the class's draw order
    DecalVertex* vertices = nullptr;   // `inlineBlock` or a block of its own
    uint16_t* joined = nullptr;        // indexCount + 2 indices, then the padding
    // Four vertices and eight joined indices (a strip of up to six) live here.
    static constexpr size_t kInlineBytes = 4 * sizeof(DecalVertex) + 8 * sizeof(uint16_t);
    alignas(8) uint8_t inlineBlock[kInlineBytes] = {};
    KtlList<Decal>::Node link;
    float age = 0.0f;
    uint16_t* indices = nullptr;
};
// The draw loads a decal's centre and radius as one 16-byte block and stores its test and fade as one 8-byte pair.
static_assert(offsetof(Decal, radius) == offsetof(Decal, centre) + 12, "centre and radius adjacent");
static_assert(offsetof(Decal, distanceFade) == offsetof(Decal, visibility) + 4, "test and fade adjacent");
