#include "base/VNewAllocator.h"

#include "base/MemHeap.h"

namespace util {

void VNewAllocator::Allocate(AllocRequest& request) {
    request.pointer = MemHeapAllocate(MemHeapGetCurrent(), request.size, false);
}

void VNewAllocator::Free(AllocRequest& request) {
    MemHeapFree(MemHeapGetCurrent(), request.pointer);
    request.pointer = nullptr;
}

}  // namespace util
