// Block pool: fixed-size elements taken from blocks of n elements; each
// block is one hook allocation holding the elements, a header and a bitmap
// of its used elements. Pools are usually static records.
//
//   static Snd::BlockPool s_busPool(sizeof(Bus), alignof(Bus), 8, Snd::BlockPool::kReleaseEmpty);
//   void* p = s_busPool.Allocate();        // null when the hook fails (or a fixed pool is full)
//   s_busPool.Free(p);                     // an emptied block goes back to the hook
//
// Null hooks mean the library's first hook pair (Snd::HookAlloc pair 0).
// Not thread-safe: a pool belongs to the thread (or lock) that uses it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/BitmapAllocator.h"
#include "sound/SoundHooks.h"

namespace Snd {

class BlockPool {
public:
    enum : uint8_t {
        kReleaseEmpty = 0x01,   // Free returns emptied blocks to the free hook
        kFixed = 0x02,          // Allocate never adds blocks
    };

    constexpr BlockPool(uint32_t elementSize, uint32_t alignment, uint32_t perBlock, uint8_t flags,
                        AllocHook alloc = nullptr, FreeHook free = nullptr)
        : element_size_(elementSize ? elementSize : 1),
          alignment_(alignment ? alignment : 1),
          per_block_(perBlock ? perBlock : 1),
          flags_(flags),
          alloc_(alloc),
          free_(free) {}
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // An element from the first block with room, else from a new block.
    void* Allocate();
    // Clears the element's unit; addresses outside every block are ignored.
    void Free(void* element);
    // Appends `count` blocks; false when a hook allocation fails (the blocks
    // added before stay). `firstBlock` (optional) receives the first block's
    // element area.
    bool AddBlocks(uint32_t count, void** firstBlock = nullptr);
    // Returns every block without used elements to the free hook.
    void ReleaseEmptyBlocks();

    uint32_t BlockCount() const;
    uint32_t UsedCount() const;
    uint32_t ElementSize() const { return element_size_; }
    uint32_t PerBlock() const { return per_block_; }
    uint8_t Flags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    // Bytes one block asks of the allocation hook.
    size_t BlockBytes() const;

private:
    struct BlockHeader;

    size_t HeaderOffset() const;
    void ReleaseBlocks(bool onlyEmpty);

    uint32_t element_size_;
    uint32_t alignment_;
    uint32_t per_block_;
    uint8_t flags_;
    AllocHook alloc_;
    FreeHook free_;
    BlockHeader* first_ = nullptr;
};

}  // namespace Snd
