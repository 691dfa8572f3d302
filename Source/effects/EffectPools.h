// Allocation from the effects' fixed pools: a pool's capacity comes from the
// pool settings (a mission script may set it before its first use); none set,
// the effect's default applies. These pools never grow: at capacity they give
// nothing.
//
//   void* p = AllocateFromCappedPool(s_pool, 256);   // null at capacity
#pragma once

#include <cstdint>

#include "base/MemoryPool.h"

inline void* AllocateFromCappedPool(MemoryPool& pool, uint32_t defaultCapacity) {
    if (pool.GetCapacity() == 0 && !pool.HoldsMemory()) pool.SetCapacity(defaultCapacity);
    if (pool.GetInUse() >= pool.GetCapacity()) return nullptr;
    return pool.Allocate();
}
