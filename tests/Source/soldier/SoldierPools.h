// The pools soldier tests create from: forgotten when a test lays the level
// heaps anew, released after it (each only while it holds nothing).
//
//   ForgetSoldierPools();    // SetUp, after the object world
//   ReleaseSoldierPools();   // TearDown, once the soldiers are gone
#pragma once

#include "base/MemoryPool.h"

namespace soldier_test {

inline constexpr const char* kSoldierPools[] = {"EntitySoldier", "SkarrowData", "EnergyBar", "TreeGridStack", "Weapon",
                                                 "AmmoCounter", "UnitController", "PlayerController"};

inline void ForgetSoldierPools() {
    for (const char* name : kSoldierPools)
        if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->ResetBlocks();
}

inline void ReleaseSoldierPools() {
    for (const char* name : kSoldierPools)
        if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->Release();
}

}  // namespace soldier_test
