// Bump allocation inside one block.
//
//   util::StackAllocator& stack = util::GetStackAllocator();   // over a static 4 KB block
//   void* p = util::AllocateWith(64, &stack);
//
// Allocate hands out the current top and advances it (sizes rounded up to 8
// so every pointer stays 8-byte aligned); a request the rest of the block
// cannot hold goes to the fallback allocator (none: the request is left as it
// was). The sizes of the last 8 allocations are kept. Free acts only while
// frees are enabled: a pointer outside the block goes to the fallback,
// otherwise the top moves back by the size. The destructor returns the block
// to the fallback. The global stack allocator's frees stay disabled, so its
// 4096 bytes are handed out once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/IAllocator.h"

namespace util {

class StackAllocator : public IAllocator {
public:
    static constexpr int kRecentCount = 8;

    StackAllocator() = default;
    StackAllocator(void* base, size_t capacity, IAllocator* fallback);
    ~StackAllocator() override;
    StackAllocator(const StackAllocator&) = delete;
    StackAllocator& operator=(const StackAllocator&) = delete;

    void Allocate(AllocRequest& request) override;
    void Free(AllocRequest& request) override;

    void Reset(void* base, size_t capacity);
    void SetFallback(IAllocator* fallback) { fallback_ = fallback; }
    void SetFreesEnabled(bool enabled) { freesEnabled_ = enabled; }
    size_t Used() const { return top_; }
    size_t Capacity() const { return capacity_; }
    // The size of the n-th most recent allocation (0 = last), 0 when none.
    size_t RecentSize(int n) const;

private:
    uint8_t* base_ = nullptr;
    size_t capacity_ = 0;
    size_t top_ = 0;
    IAllocator* fallback_ = nullptr;
    bool freesEnabled_ = false;
    size_t recent_[kRecentCount] = {};
    int recentNext_ = 0;
};

StackAllocator& GetStackAllocator();

}  // namespace util
