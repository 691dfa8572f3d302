// The melee weapons' two fixed pools: 16 hit records and 16 trail slots,
// each kept in a free list. SetupTrails chains them anew at mission start,
// ResetTrails empties them at level load (the weapons holding them are gone
// by then). Main thread only.
#pragma once

#include <cstdint>

#include "Source/weapons/WeaponMelee.h"

namespace melee_pools {

// A cleared record or slot, null when the pool is empty.
MeleeHitRecord* TakeHitRecord();
void ReturnHitRecord(MeleeHitRecord* record);
BladeTrailSlot* TakeTrailSlot();
void ReturnTrailSlot(BladeTrailSlot* slot);
int32_t FreeHitRecords();
int32_t FreeTrailSlots();
void Chain();
void Empty();

}  // namespace melee_pools
