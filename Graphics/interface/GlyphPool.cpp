/*
 * Hands out glyph blocks from a single array through a linked free list. CreateGlyphPool links all
 * blocks, TakeGlyphChain moves blocks from the head of the list into a chain, and ReturnGlyphChain
 * pushes them back. Each chain carries the generation of its pool, which rises whenever a pool is
 * dropped, so a chain that outlives its pool is recognised and its blocks are not touched.
 */
#include "Graphics/interface/GlyphPool.h"

#include "Graphics/interface/InterfaceDiscardLocal.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "base/MemHeap.h"

namespace {

struct Pool {
    GlyphBlock* blocks = nullptr;
    uint32_t count = 0;
    GlyphBlock* free = nullptr;
    uint32_t freeCount = 0;
    uint32_t generation = 0;
};

Pool s_pool;

}  // namespace

void CreateGlyphPool(uint32_t glyphs) {
    ForgetGlyphPool();
    EnsureInterfaceDiscardHook();
    // Rounds up to whole blocks: 6,000 glyphs make 750 blocks, 9 glyphs make 2.
    const uint32_t count = (glyphs + GlyphBlock::kGlyphs - 1) / GlyphBlock::kGlyphs;
    if (count == 0) return;
    s_pool.blocks = new GlyphBlock[count];
    s_pool.count = count;
    for (uint32_t i = 0; i < count; ++i) s_pool.blocks[i].next = i + 1 < count ? &s_pool.blocks[i + 1] : nullptr;
    s_pool.free = s_pool.blocks;
    s_pool.freeCount = count;
}

void AbandonGlyphPool() {
    s_pool.blocks = nullptr;
    s_pool.count = 0;
    s_pool.free = nullptr;
    s_pool.freeCount = 0;
    // The one field that is not reset: a new value makes every chain taken so far stale, even if
    // the next pool lands at the same address.
    ++s_pool.generation;
}

void ForgetGlyphPool() {
    // Deleting a null array does nothing, so this also works when no pool exists.
    delete[] s_pool.blocks;
    AbandonGlyphPool();
}

bool GlyphPoolLiesIn(const void* begin, const void* end) {
    return LiesInSpan(s_pool.blocks, begin, end);
}

uint32_t GetFreeGlyphBlocks() { return s_pool.freeCount; }
uint32_t GetGlyphPoolBlocks() { return s_pool.count; }

GlyphChain TakeGlyphChain(uint32_t glyphs) {
    GlyphChain chain;
    const uint32_t blocks = (glyphs + GlyphBlock::kGlyphs - 1) / GlyphBlock::kGlyphs;
    // Tested before any block is unlinked, so a refused request leaves the free list as it was and
    // returns an empty chain.
    if (blocks == 0 || blocks > s_pool.freeCount) return chain;
    GlyphBlock** tail = &chain.first;
    for (uint32_t i = 0; i < blocks; ++i) {
        GlyphBlock* b = s_pool.free;
        s_pool.free = b->next;
        b->next = nullptr;
        // Full blocks hold 8 glyphs and the last one the rest: 20 glyphs take 3 blocks with 48, 48
        // and 24 vertices in use.
        const uint32_t inBlock = i + 1 < blocks ? GlyphBlock::kGlyphs : glyphs - i * GlyphBlock::kGlyphs;
        b->used = 6 * inBlock;
        *tail = b;
        tail = &b->next;
    }
    s_pool.freeCount -= blocks;
    chain.glyphs = glyphs;
    chain.generation = s_pool.generation;
    return chain;
}

void ReturnGlyphChain(GlyphChain& chain) {
    // A chain of a pool that is gone is only forgotten.
    GlyphBlock* b = chain.generation == s_pool.generation ? chain.first : nullptr;
    while (b != nullptr) {
        GlyphBlock* next = b->next;
        b->used = 0;
        b->next = s_pool.free;
        s_pool.free = b;
        ++s_pool.freeCount;
        b = next;
    }
    // Emptied so that returning the same chain again finds no blocks and cannot put them on the
    // free list twice.
    chain = GlyphChain{};
}

void CreateGlyphCache(int glyphs) { CreateGlyphPool(glyphs > 0 ? static_cast<uint32_t>(glyphs) : 0u); }
