// util::SubAllocator: a pool of equal elements refilled in blocks from a
// parent allocator, within a byte budget. The visibility system's list nodes
// come from one static instance (GetNodeAllocator: nodes of two pointers,
// 128 a block of 2,048 bytes, budget 1 GiB, parent the current heap).
//
//   util::SubAllocator pool;
//   pool.Setup(8, 4096);                 // 128 elements a block
//   void* p = util::AllocateWith(8, &pool);
//   util::FreeWith(p, 8, &pool);         // the next allocation gives p again
//   pool.ReleaseAll();                   // every block back to the parent
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/pvs/GrowArray.h"
#include "base/IAllocator.h"

namespace util {

class SubAllocator : public IAllocator {
public:
    explicit SubAllocator(IAllocator* parent = nullptr, uint32_t budget = 1u << 30) : parent_(parent), budget_(budget) {}
    ~SubAllocator() override { ReleaseAll(); }

    void Setup(uint32_t elementSize, uint32_t blockBytes);
    void SetParent(IAllocator* parent) { parent_ = parent; }

    void Allocate(AllocRequest& request) override;
    void Free(AllocRequest& request) override;
    // Takes a new block when the free list is empty and the budget allows it;
    // *bytesUsed counts the block bytes taken.
    void AllocateElement(AllocRequest& request, uint32_t* bytesUsed);
    void FreeElement(AllocRequest& request, uint32_t* bytesUsed);
    void ReleaseAll();
    // Forgets blocks inside [begin, end) and the free entries pointing there
    // (their heap is gone; nothing is handed back).
    void ForgetRange(const void* begin, const void* end);

    uint32_t ElementsPerBlock() const { return perBlock_; }
    uint32_t ElementSize() const { return elementSize_; }
    int BlockCount() const { return blocks_.Count(); }
    int FreeCount() const { return free_.Count(); }

private:
    IAllocator* parent_;
    Array<void*> free_;
    Array<void*> blocks_;
    uint32_t perBlock_ = 0;
    uint32_t elementSize_ = 0;
    uint32_t budget_;
};

// The visibility system's node allocator.
SubAllocator& GetNodeAllocator();

}  // namespace util
