/*
 * Serves allocation requests from the current heap and keeps the last failure text in one shared
 * variable.
 */
#include "base/VNewAllocator.h"

#include "base/MemHeap.h"

namespace util {

namespace {
const char* s_lastError = nullptr;
}  // namespace

void SetLastAllocError(const char* text) { s_lastError = text; }
const char* GetLastAllocError() { return s_lastError; }

void VNewAllocator::Allocate(AllocRequest& request) {
    request.pointer = MemHeapAllocate(MemHeapGetCurrent(), request.size, false);
    // A later success does not clear the text, so detect failure by the pointer.
    if (request.pointer == nullptr) SetLastAllocError(kOutOfMemoryText);
}

void VNewAllocator::Free(AllocRequest& request) {
    MemHeapFree(MemHeapGetCurrent(), request.pointer);
    request.pointer = nullptr;
}

}  // namespace util
