/*
 * Hands out fixed-size elements from a singly linked list of blocks, adding a block when all are
 * full unless the pool is fixed. A block is one hook allocation that holds its own header and
 * bitmap behind the elements, so freeing that allocation frees everything. Allocate claims a bit
 * and turns its index into an address; Free finds the block by address range and turns the address
 * back into an index.
 */
#include "sound/BlockPool.h"

#include <new>

namespace Snd {

// Placed right after a block's element area; the bit buffer follows it.
struct BlockPool::BlockHeader {
    uint8_t kind;           // allocator kind: 0 = through the pool's hook
    BlockHeader* next;
    BitmapAllocator bitmap;
    void* raw;              // the hook allocation
    uint8_t* data;          // the aligned element area
};

// Rounds the element area up so the header's offset is a multiple of its alignment: with an
// alignment of 8, three 12-byte elements (36 bytes) put it at 40.
size_t BlockPool::HeaderOffset() const {
    size_t area = size_t(element_size_) * per_block_;
    size_t a = alignof(BlockHeader);
    return (area + a - 1) / a * a;
}

size_t BlockPool::BlockBytes() const {
    return HeaderOffset() + sizeof(BlockHeader) + BitmapAllocator::BitBytes(per_block_) +
           (alignment_ - 1);
}

bool BlockPool::AddBlocks(uint32_t count, void** firstBlock) {
    if (firstBlock) *firstBlock = nullptr;
    BlockHeader** tail = &first_;
    while (*tail) tail = &(*tail)->next;
    for (uint32_t i = 0; i < count; ++i) {
        size_t bytes = BlockBytes();
        void* raw = alloc_ ? alloc_(bytes) : HookAlloc(kHookPairSound, bytes);
        if (raw == nullptr) return false;
        uintptr_t address = reinterpret_cast<uintptr_t>(raw);
        // Rounding up moves the start by at most alignment_ - 1 bytes, which BlockBytes adds: at
        // alignment 16, 0x1003 becomes 0x1010, using 13 of the 15 spare bytes.
        uintptr_t aligned = (address + alignment_ - 1) / alignment_ * alignment_;
        uint8_t* data = reinterpret_cast<uint8_t*>(aligned);
        BlockHeader* header = reinterpret_cast<BlockHeader*>(data + HeaderOffset());
        new (header) BlockHeader{};
        header->kind = 0;
        header->next = nullptr;
        header->raw = raw;
        header->data = data;
        header->bitmap.Init(reinterpret_cast<uint8_t*>(header + 1), per_block_);
        *tail = header;
        tail = &header->next;
        if (firstBlock && i == 0) *firstBlock = data;
    }
    return true;
}

void* BlockPool::Allocate() {
    BitmapRange range;
    for (BlockHeader* b = first_; b; b = b->next) {
        if (b->bitmap.FindRun(1, range)) return b->data + size_t(range.first) * element_size_;
    }
    if (flags_ & kFixed) return nullptr;
    void* data = nullptr;
    if (!AddBlocks(1, &data) || data == nullptr) return nullptr;
    for (BlockHeader* b = first_; b; b = b->next) {
        if (b->data == data && b->bitmap.FindRun(1, range))
            return b->data + size_t(range.first) * element_size_;
    }
    return nullptr;
}

void BlockPool::Free(void* element) {
    if (element == nullptr) return;
    uint8_t* p = static_cast<uint8_t*>(element);
    size_t area = size_t(element_size_) * per_block_;
    for (BlockHeader* b = first_; b; b = b->next) {
        if (p >= b->data && p < b->data + area) {
            BitmapRange range{static_cast<uint32_t>((p - b->data) / element_size_), 1};
            b->bitmap.Free(range);
            break;
        }
    }
    // This sweep covers the whole list, so empty blocks added ahead with AddBlocks go back too,
    // not just the block touched here.
    if ((flags_ & kReleaseEmpty) && !(flags_ & kFixed)) ReleaseBlocks(true);
}

void BlockPool::ReleaseEmptyBlocks() { ReleaseBlocks(true); }

void BlockPool::ReleaseBlocks(bool onlyEmpty) {
    BlockHeader** link = &first_;
    while (*link) {
        BlockHeader* b = *link;
        if (!onlyEmpty || b->bitmap.CountFree() == per_block_) {
            *link = b->next;
            // The header lies inside the raw allocation, so the address is copied out before the
            // header is destroyed.
            void* raw = b->raw;
            b->~BlockHeader();
            if (free_) free_(raw); else HookFree(kHookPairSound, raw);
        } else {
            link = &b->next;
        }
    }
}

uint32_t BlockPool::BlockCount() const {
    uint32_t n = 0;
    for (BlockHeader* b = first_; b; b = b->next) ++n;
    return n;
}

uint32_t BlockPool::UsedCount() const {
    uint32_t n = 0;
    for (BlockHeader* b = first_; b; b = b->next) n += per_block_ - b->bitmap.CountFree();
    return n;
}

}  // namespace Snd
