/*
 * Owns the two file-level pools for weapon and ordnance objects and keeps a table of object sizes
 * for each. The tables drive the rest: the largest entry gives a pool its first element size, a
 * kind number indexes them for the size queries, and the raise step walks them against the pool's
 * current size. A class left out of its table is not counted in any of these, so its objects could
 * be larger than an element. The raise step has to come after the layout is changed and before the
 * pool holds memory.
 */
#include "Source/weapons/WeaponPools.h"

#include <iterator>

#include "Source/weapons/Ordnance.h"
#include "Source/weapons/OrdnanceBeacon.h"
#include "Source/weapons/OrdnanceBeam.h"
#include "Source/weapons/OrdnanceBullet.h"
#include "Source/weapons/OrdnanceFatRay.h"
#include "Source/weapons/OrdnanceGrapplingHook.h"
#include "Source/weapons/OrdnanceGrenade.h"
#include "Source/weapons/OrdnanceHaywire.h"
#include "Source/weapons/OrdnanceLaser.h"
#include "Source/weapons/OrdnanceMeleeThrow.h"
#include "Source/weapons/OrdnanceMissile.h"
#include "Source/weapons/OrdnanceShell.h"
#include "Source/weapons/OrdnanceSticky.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponAreaEffect.h"
#include "Source/weapons/WeaponBinoculars.h"
#include "Source/weapons/WeaponCannon.h"
#include "Source/weapons/WeaponCatapult.h"
#include "Source/weapons/WeaponDestruct.h"
#include "Source/weapons/WeaponDetonator.h"
#include "Source/weapons/WeaponDispenser.h"
#include "Source/weapons/WeaponDisguise.h"
#include "Source/weapons/WeaponGrapplingHook.h"
#include "Source/weapons/WeaponGrenade.h"
#include "Source/weapons/WeaponInvisibility.h"
#include "Source/weapons/WeaponLaser.h"
#include "Source/weapons/WeaponLauncher.h"
#include "Source/weapons/WeaponMelee.h"
#include "Source/weapons/WeaponMeleeThrow.h"
#include "Source/weapons/WeaponRemote.h"
#include "Source/weapons/WeaponRepair.h"
#include "Source/weapons/WeaponShield.h"
#include "Source/weapons/WeaponTowCable.h"
#include "base/MemoryPool.h"

namespace {

// One row per kind built; a new kind adds its object size here.
constexpr uint32_t kWeaponKindSizes[] = {sizeof(Weapon), sizeof(WeaponShield), sizeof(WeaponCannon),
                                         sizeof(WeaponGrenade), sizeof(WeaponLaser), sizeof(WeaponBinoculars),
                                         sizeof(WeaponAreaEffect), sizeof(WeaponCatapult), sizeof(WeaponMelee),
                                         sizeof(WeaponLauncher), sizeof(WeaponGrapplingHook), sizeof(WeaponTowCable),
                                         sizeof(WeaponRepair), sizeof(WeaponDestruct),
                                         sizeof(WeaponDisguise), sizeof(WeaponInvisibility),
                                         sizeof(WeaponDispenser), sizeof(WeaponDetonator), sizeof(WeaponRemote),
                                         sizeof(WeaponMeleeThrow)};
// The position of a row is the kind number that GetOrdnanceKindSize takes, so inserting or
// reordering rows changes which size a kind reports.
constexpr uint32_t kOrdnanceKindSizes[] = {sizeof(Ordnance), sizeof(OrdnanceBullet), sizeof(OrdnanceShell),
                                           sizeof(OrdnanceLaser), sizeof(OrdnanceFatRay),
                                           sizeof(OrdnanceGrenade), sizeof(OrdnanceMissile),
                                           sizeof(OrdnanceSticky), sizeof(OrdnanceBeacon),
                                           sizeof(OrdnanceHaywire), sizeof(OrdnanceBeam),
                                           sizeof(OrdnanceGrapplingHook), sizeof(OrdnanceMeleeThrow)};

template <int N>
constexpr uint32_t Largest(const uint32_t (&sizes)[N]) {
    // Being constexpr, this can work from the sizeof values at compile time; sizes of 40, 96 and
    // 72 give 96.
    uint32_t largest = 0;
    for (const uint32_t size : sizes) largest = size > largest ? size : largest;
    return largest;
}

// Every kind fits an element from the start; a mission's layout may raise it.
MemoryPool s_weaponPool("Weapon", Largest(kWeaponKindSizes));
MemoryPool s_ordnancePool("Ordnance", Largest(kOrdnanceKindSizes));

template <int N>
uint32_t SizeAt(const uint32_t (&sizes)[N], int kind) {
    // A kind outside 0..N-1 gives 0, which sizeof never yields for a class, so a caller can tell
    // it from a valid row.
    return kind >= 0 && kind < N ? sizes[kind] : 0;
}

template <int N>
void RaiseOver(MemoryPool& pool, const uint32_t (&sizes)[N]) {
    // The element size is read again for each row, so a raise made for one row counts for the
    // next. Sizes at or under the current one are passed over, which keeps a larger element size
    // set by a mission's layout.
    for (const uint32_t size : sizes)
        if (size > pool.GetElementSize()) pool.SetElementSize(size);
}

}  // namespace

MemoryPool& GetWeaponPool() { return s_weaponPool; }
MemoryPool& GetOrdnancePool() { return s_ordnancePool; }

int GetWeaponKindCount() { return static_cast<int>(std::size(kWeaponKindSizes)); }
uint32_t GetWeaponKindSize(int kind) { return SizeAt(kWeaponKindSizes, kind); }
int GetOrdnanceKindCount() { return static_cast<int>(std::size(kOrdnanceKindSizes)); }
uint32_t GetOrdnanceKindSize(int kind) { return SizeAt(kOrdnanceKindSizes, kind); }

void RaiseWeaponPoolElementSizes() {
    RaiseOver(s_weaponPool, kWeaponKindSizes);
    RaiseOver(s_ordnancePool, kOrdnanceKindSizes);
}
