// Allocator over the current heap (MemHeapSelect): Allocate takes the request's
// bytes from the heap current at that moment, Free gives them back to the heap
// that holds them.
#pragma once

#include "base/IAllocator.h"

namespace util {

class VNewAllocator : public IAllocator {
public:
    void Allocate(AllocRequest& request) override;
    void Free(AllocRequest& request) override;
};

}  // namespace util
