// A named pool whose count stays at the capacity it was given before it
// first held memory (0: no limit); the soldier's pools are limited so.
//
//   static CappedPool s_pool("SkarrowData", sizeof(SkarrowData));
//   void* p = s_pool.Allocate();   // null when full
//   s_pool.Free(p);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/MemoryPool.h"

class CappedPool {
public:
    CappedPool(const char* name, uint32_t elementSize) : pool_(name, elementSize) {}

    bool IsFull() {
        if (!pool_.HoldsMemory()) maximum_ = pool_.GetCapacity();
        return maximum_ != 0 && pool_.GetInUse() >= maximum_;
    }
    void* Allocate() { return IsFull() ? nullptr : pool_.Allocate(); }
    void Free(void* element) { pool_.Free(element); }
    MemoryPool& Pool() { return pool_; }

private:
    MemoryPool pool_;
    uint32_t maximum_ = 0;
};
