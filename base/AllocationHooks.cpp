/*
 * Holds the two allocate/free pairs in one static table and sends each call through the slot its
 * index selects. Both slots start filled and Store never leaves a null in them, so the pointers
 * are called unchecked.
 */
#include "base/AllocationHooks.h"

#include <cstdlib>

namespace {

void* PlatformAllocate(size_t size) { return std::malloc(size); }
void PlatformFree(void* pointer) { std::free(pointer); }

AllocationPair s_pairs[kAllocationPairs] = {{PlatformAllocate, PlatformFree}, {PlatformAllocate, PlatformFree}};

const AllocationPair& Pair(int pair) { return s_pairs[pair == 1 ? 1 : 0]; }

void Store(AllocationPair& slot, const AllocationPair& pair) {
    slot.allocate = pair.allocate != nullptr ? pair.allocate : PlatformAllocate;
    slot.free = pair.free != nullptr ? pair.free : PlatformFree;
}

}  // namespace

void SetAllocationHooks(const AllocationPair& first, const AllocationPair& second) {
    Store(s_pairs[0], first);
    Store(s_pairs[1], second);
}

AllocationPair GetAllocationHooks(int pair) { return Pair(pair); }
void* BaseAllocate(int pair, size_t size) { return Pair(pair).allocate(size); }

// Nothing records a block's origin, so it must return through the pair that allocated it.
void BaseFree(int pair, void* pointer) {
    if (pointer != nullptr) Pair(pair).free(pointer);
}
