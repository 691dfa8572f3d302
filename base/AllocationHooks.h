// The base library's two allocate/free pairs, for code below the game that
// must allocate without knowing the game's heaps. Until the game points them
// at its heaps (the network start-up does) both use the platform's malloc.
//
//   void* p = BaseAllocate(0, 64); ... BaseFree(0, p);
#pragma once

#include <cstddef>

struct AllocationPair {
    void* (*allocate)(size_t size) = nullptr;
    void (*free)(void* pointer) = nullptr;
};

constexpr int kAllocationPairs = 2;

// A pair with a null function keeps the platform's for it.
void SetAllocationHooks(const AllocationPair& first, const AllocationPair& second);
AllocationPair GetAllocationHooks(int pair);
// Pair outside 0-1: the first.
void* BaseAllocate(int pair, size_t size);
void BaseFree(int pair, void* pointer);
