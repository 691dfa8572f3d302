/*
 * Moves a top offset through one block and passes what does not fit to a fallback allocator. Reset
 * sets the block, Allocate raises the top, and Free lowers it by the given size without checking
 * which allocation that was, so enabled frees must come in reverse order with their original
 * sizes.
 */
#include "base/StackAllocator.h"

#include "base/StaticMemoryBlock.h"

namespace util {

namespace {
constexpr size_t kStep = 8;
inline size_t RoundStep(size_t n) { return (n + kStep - 1) & ~(kStep - 1); }
}  // namespace

StackAllocator::StackAllocator(void* base, size_t capacity, IAllocator* fallback) : fallback_(fallback) {
    Reset(base, capacity);
}

StackAllocator::~StackAllocator() {
    if (fallback_ != nullptr && base_ != nullptr) {
        AllocRequest block{base_, capacity_};
        fallback_->Free(block);
    }
}

void StackAllocator::Reset(void* base, size_t capacity) {
    base_ = static_cast<uint8_t*>(base);
    capacity_ = base != nullptr ? capacity : 0;
    top_ = 0;
    for (size_t& s : recent_) s = 0;
    recentNext_ = 0;
}

void StackAllocator::Allocate(AllocRequest& request) {
    const size_t size = RoundStep(request.size);
    // Rounding a size near the maximum wraps to a small number, which the first test catches; top_
    // never exceeds capacity_, so the subtraction cannot wrap.
    if (size >= request.size && size <= capacity_ - top_) {
        request.pointer = base_ + top_;
        top_ += size;
        recent_[recentNext_] = request.size;
        recentNext_ = (recentNext_ + 1) % kRecentCount;
        return;
    }
    if (fallback_ != nullptr) fallback_->Allocate(request);
}

void StackAllocator::Free(AllocRequest& request) {
    if (!freesEnabled_ || request.pointer == nullptr) return;
    const auto* p = static_cast<const uint8_t*>(request.pointer);
    if (p < base_ || p >= base_ + capacity_) {
        if (fallback_ != nullptr) fallback_->Free(request);
        return;
    }
    const size_t size = RoundStep(request.size);
    top_ = size <= top_ ? top_ - size : 0;
    request.pointer = nullptr;
}

size_t StackAllocator::RecentSize(int n) const {
    if (n < 0 || n >= kRecentCount) return 0;
    // The added 2 * kRecentCount keeps the left side from going negative: with recentNext_ and n
    // both 0, 15 % 8 picks slot 7.
    return recent_[(recentNext_ - 1 - n + 2 * kRecentCount) % kRecentCount];
}

StackAllocator& GetStackAllocator() {
    static StaticMemoryBlock<4096> block;
    static StackAllocator stack;
    static const bool ready = [] {
        AllocRequest whole{nullptr, 4096};
        block.Allocate(whole);
        stack.Reset(whole.pointer, 4096);
        // The block is already handed out, so requests the stack cannot hold get null from it; the
        // stack's destructor later returns the memory here.
        stack.SetFallback(&block);
        return true;
    }();
    (void)ready;
    return stack;
}

}  // namespace util
