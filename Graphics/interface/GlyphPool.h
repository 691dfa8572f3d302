// The glyph pool: the vertices of every text element's laid-out glyphs, in
// blocks of 8 glyphs (48 vertices of 20 bytes) taken from one free list, so
// a layout allocates nothing. Made per load (CreateGlyphCache, 6,000 glyphs)
// and forgotten at unload.
//
//   GlyphChain chain = TakeGlyphChain(n);      // empty when the pool cannot give n glyphs
//   for (GlyphBlock* b = chain.first; b != nullptr; b = b->next) ... b->vertices, b->used ...
//   ReturnGlyphChain(chain);
//
// Main thread only.
#pragma once

#include <cstdint>

struct GlyphVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(GlyphVertex) == 20);

struct GlyphBlock {
    static constexpr uint32_t kGlyphs = 8;
    static constexpr uint32_t kVertices = 6 * kGlyphs;

    GlyphVertex vertices[kVertices];
    uint32_t used = 0;   // vertices
    GlyphBlock* next = nullptr;
};

struct GlyphChain {
    GlyphBlock* first = nullptr;
    uint32_t glyphs = 0;
    uint32_t generation = 0;   // of the pool it came from
};

// A pool of `glyphs` glyphs (rounded up to whole blocks); an earlier pool is forgotten.
void CreateGlyphPool(uint32_t glyphs);
// Frees the pool; a chain of a pool that is gone is only forgotten when returned.
void ForgetGlyphPool();
// ceil(n / 8) blocks, the last with 6 x the remainder vertices in use; an
// empty chain when the free list runs short (the blocks taken go back).
GlyphChain TakeGlyphChain(uint32_t glyphs);
void ReturnGlyphChain(GlyphChain& chain);
uint32_t GetFreeGlyphBlocks();
uint32_t GetGlyphPoolBlocks();
// The pool's memory, for the level-discard hook.
bool GlyphPoolLiesIn(const void* begin, const void* end);
// Drops the pool without freeing it (its memory goes with the level).
void AbandonGlyphPool();
