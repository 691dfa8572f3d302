// The pools weapon and ordnance objects of every kind come from: "Weapon"
// and "Ordnance", each registered with its base object's size. At mission
// start, after the counts are set, the element sizes are raised over every
// kind so that one element holds an object of any kind.
//
//   SetPoolCapacities();            // counts by name
//   RaiseWeaponPoolElementSizes();  // element size = the largest kind
#pragma once

#include <cstdint>

class MemoryPool;

MemoryPool& GetWeaponPool();
MemoryPool& GetOrdnancePool();

// Object sizes of the weapon kinds and the ordnance kinds, in kind order.
int GetWeaponKindCount();
uint32_t GetWeaponKindSize(int kind);
int GetOrdnanceKindCount();
uint32_t GetOrdnanceKindSize(int kind);

// Raises each pool's element size to every kind's size that is larger (only
// while the pool holds no memory, as every layout change).
void RaiseWeaponPoolElementSizes();
