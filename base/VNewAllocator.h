// Allocator over the current heap (MemHeapSelect): Allocate takes the request's
// bytes from the heap current at that moment, Free gives them back to the heap
// that holds them. A failed allocation leaves a null pointer and records the
// out-of-memory text (GetLastAllocError).
#pragma once

#include "base/IAllocator.h"

namespace util {

class VNewAllocator : public IAllocator {
public:
    void Allocate(AllocRequest& request) override;
    void Free(AllocRequest& request) override;
};

// The text the allocators record when they fail (null until one did).
constexpr const char* kOutOfMemoryText = "util::NewAllocator::Allocate failed - new[] failed - out of memory!";
void SetLastAllocError(const char* text);
const char* GetLastAllocError();

}  // namespace util
