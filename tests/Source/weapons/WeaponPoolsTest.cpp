// The weapon and ordnance pools: raised to the largest kind, only upward.
#include <gtest/gtest.h>

#include <algorithm>

#include "Source/weapons/WeaponPools.h"
#include "base/MemoryPool.h"

namespace {

// Sets both pools to a small element size, raises them and compares the result with the largest
// size found by walking the kinds. A second raise starts from a larger size, which must survive.
// The pools are shared and found by name, so the sizes they came with are kept first and put back
// last.
TEST(WeaponPools, ElementSizesRiseToTheLargestKindAndNeverFall) {
    MemoryPool& weapons = GetWeaponPool();
    MemoryPool& ordnance = GetOrdnancePool();
    ASSERT_EQ(MemoryPool::Find("Weapon"), &weapons);
    ASSERT_EQ(MemoryPool::Find("Ordnance"), &ordnance);
    ASSERT_FALSE(weapons.HoldsMemory());
    const uint32_t keptWeapon = weapons.GetElementSize(), keptOrdnance = ordnance.GetElementSize();

    uint32_t largest = 0;
    for (int k = 0; k < GetWeaponKindCount(); ++k) largest = std::max(largest, GetWeaponKindSize(k));
    uint32_t largestOrdnance = 0;
    for (int k = 0; k < GetOrdnanceKindCount(); ++k) largestOrdnance = std::max(largestOrdnance, GetOrdnanceKindSize(k));
    // An index just outside either end of the kinds gives size 0.
    EXPECT_EQ(GetWeaponKindSize(-1), 0u);
    EXPECT_EQ(GetWeaponKindSize(GetWeaponKindCount()), 0u);

    weapons.SetElementSize(8);
    ordnance.SetElementSize(8);
    RaiseWeaponPoolElementSizes();
    EXPECT_EQ(weapons.GetElementSize(), largest);
    EXPECT_EQ(ordnance.GetElementSize(), largestOrdnance);

    // A script's larger layout stays.
    weapons.SetElementSize(largest + 64);
    RaiseWeaponPoolElementSizes();
    EXPECT_EQ(weapons.GetElementSize(), largest + 64);

    weapons.SetElementSize(keptWeapon);
    ordnance.SetElementSize(keptOrdnance);
}

}  // namespace
