/*
 * Cuts blocks from a parent allocator into equal elements and keeps the unused ones as a stack of
 * pointers, so the element freed last is handed out first. Setup has to run before the first
 * allocation, because without it the block size is 0 and requests stay unanswered. The size in a
 * request is not compared with the element size.
 */
#include "Graphics/scene/pvs/SubAllocator.h"

#include "Graphics/scene/pvs/SLList.h"
#include "base/MemHeap.h"
#include "base/VNewAllocator.h"

namespace util {

void SubAllocator::Setup(uint32_t elementSize, uint32_t blockBytes) {
    elementSize_ = elementSize > 0 ? elementSize : 1;
    uint32_t per = blockBytes / elementSize_;
    uint32_t rest = blockBytes % elementSize_;
    // Halves the block at most twice while it holds more than 5 elements: 8-byte elements in 4,096
    // bytes go from 512 to 256 to 128.
    for (int halvings = 0; per > 5 && halvings < 2; ++halvings) {
        blockBytes /= 2;
        per = blockBytes / elementSize_;
        rest = blockBytes % elementSize_;
    }
    // A remainder adds a whole element, so a block can exceed blockBytes: 100 bytes of 30-byte
    // elements become 4 elements, 120 bytes.
    perBlock_ = per + (rest != 0 ? 1 : 0);
    if (perBlock_ == 0) perBlock_ = 1;
    const int room = static_cast<int>(2 * perBlock_ > 16 ? 2 * perBlock_ : 16);
    free_.Reserve(room);
    blocks_.Reserve(room);
}

void SubAllocator::Allocate(AllocRequest& request) {
    uint32_t used = 0;
    AllocateElement(request, &used);
}

void SubAllocator::Free(AllocRequest& request) {
    uint32_t used = 0;
    FreeElement(request, &used);
}

void SubAllocator::AllocateElement(AllocRequest& request, uint32_t* bytesUsed) {
    if (free_.Count() == 0) {
        const uint64_t blockSize = static_cast<uint64_t>(perBlock_) * elementSize_;
        // The new block must fit the budget together with those already held. On each failure
        // request.pointer is left as it came in.
        if (blockSize == 0 || *bytesUsed + blockSize > budget_ ||
            static_cast<uint64_t>(blocks_.Count() + 1) * blockSize > budget_ || parent_ == nullptr)
            return;
        AllocRequest block{nullptr, static_cast<size_t>(blockSize)};
        parent_->Allocate(block);
        if (block.pointer == nullptr) return;
        // Room for all new elements is secured before any is pushed. If that fails, the block is
        // taken off the list again and returned to the parent.
        if (!blocks_.Push(block.pointer) || (free_.Capacity() - free_.Count() < static_cast<int>(perBlock_) &&
                                             !free_.Reserve(free_.Count() + static_cast<int>(perBlock_)))) {
            if (blocks_.Count() > 0 && blocks_[blocks_.Count() - 1] == block.pointer) blocks_.Pop();
            parent_->Free(block);
            return;
        }
        *bytesUsed += static_cast<uint32_t>(blockSize);
        auto* at = static_cast<char*>(block.pointer);
        for (uint32_t i = 0; i < perBlock_; ++i) free_.Push(at + static_cast<size_t>(i) * elementSize_);
    }
    request.pointer = free_.Pop();
}

void SubAllocator::FreeElement(AllocRequest& request, uint32_t*) {
    if (request.pointer == nullptr) return;
    free_.Push(request.pointer);
    request.pointer = nullptr;
}

void SubAllocator::ReleaseAll() {
    // Blocks go back with the size computed from Setup's values, so Setup must not change them
    // while blocks are held.
    const size_t blockSize = static_cast<size_t>(perBlock_) * elementSize_;
    if (parent_ != nullptr)
        for (void* b : blocks_) {
            AllocRequest r{b, blockSize};
            parent_->Free(r);
        }
    blocks_.Release();
    free_.Release();
}

void SubAllocator::ForgetRange(const void* begin, const void* end) {
    const size_t blockSize = static_cast<size_t>(perBlock_) * elementSize_;
    for (int i = blocks_.Count(); i-- > 0;) {
        if (!LiesInSpan(blocks_[i], begin, end)) continue;
        const auto* lo = static_cast<const char*>(blocks_[i]);
        // Walking backwards suits the swap with the last entry: whatever moves into slot k has
        // already been checked.
        for (int k = free_.Count(); k-- > 0;) {
            if (LiesInSpan(free_[k], lo, lo + blockSize)) {
                free_[k] = free_[free_.Count() - 1];
                free_.Pop();
            }
        }
        blocks_[i] = blocks_[blocks_.Count() - 1];
        blocks_.Pop();
    }
}

namespace {

VNewAllocator s_nodeParent;

struct NodeAllocator {
    SubAllocator pool{&s_nodeParent, 1u << 30};
    NodeAllocator() { pool.Setup(sizeof(SLNode<void*>), 8192); }
};

}  // namespace

SubAllocator& GetNodeAllocator() {
    static NodeAllocator s_nodes;
    return s_nodes.pool;
}

}  // namespace util
