// The melee weapons' hit-record and trail-slot pools and the level hooks that lay them out.
#include "Source/weapons/WeaponMeleePoolsLocal.h"

#include "Source/effects/LumbrandTrail.h"

namespace melee_pools {

namespace {

// The arrays own all records and slots for the whole run. The free lists only thread through their
// next pointers, so nothing here is allocated but the trails the slots hold.
struct Pools {
    MeleeHitRecord records[WeaponMelee::kPoolSize];
    BladeTrailSlot slots[WeaponMelee::kPoolSize];
    MeleeHitRecord* freeRecords = nullptr;
    BladeTrailSlot* freeSlots = nullptr;
};

// Built at first use with both lists empty: until Chain has run, every take returns null.
Pools& P() {
    static Pools s_pools;
    return s_pools;
}

template <class T>
int32_t Count(const T* list) {
    int32_t n = 0;
    for (; list != nullptr; list = list->next) ++n;
    return n;
}

}  // namespace

MeleeHitRecord* TakeHitRecord() {
    MeleeHitRecord* r = P().freeRecords;
    if (r == nullptr) return nullptr;
    // The next pointer must be read before the record is reset, as the reset wipes it.
    P().freeRecords = r->next;
    *r = MeleeHitRecord();
    return r;
}

void ReturnHitRecord(MeleeHitRecord* record) {
    if (record == nullptr) return;
    *record = MeleeHitRecord();
    // Linked after the reset for the same reason. A record may be returned only once per take, or
    // the list would loop.
    record->next = P().freeRecords;
    P().freeRecords = record;
}

namespace {
// A slot's running trail goes with it.
void Clear(BladeTrailSlot& s) {
    // Deleting null does nothing, so a slot that never had a trail can be cleared too.
    delete s.instance;
    s.instance = nullptr;
    s.next = nullptr;
    s.blade = s.frame = 0;
}
}  // namespace

BladeTrailSlot* TakeTrailSlot() {
    BladeTrailSlot* s = P().freeSlots;
    if (s == nullptr) return nullptr;
    P().freeSlots = s->next;
    Clear(*s);
    return s;
}

void ReturnTrailSlot(BladeTrailSlot* slot) {
    if (slot == nullptr) return;
    Clear(*slot);
    slot->next = P().freeSlots;
    P().freeSlots = slot;
}

int32_t FreeHitRecords() { return Count(P().freeRecords); }
int32_t FreeTrailSlots() { return Count(P().freeSlots); }

// Walks backwards so that the lists hand out index 0 first. Records and slots still in use are
// taken back as well, so no weapon may hold one across this call.
void Chain() {
    Pools& p = P();
    p.freeRecords = nullptr;
    p.freeSlots = nullptr;
    for (int32_t i = WeaponMelee::kPoolSize - 1; i >= 0; --i) {
        p.records[i] = MeleeHitRecord();
        p.records[i].next = p.freeRecords;
        p.freeRecords = &p.records[i];
        Clear(p.slots[i]);
        p.slots[i].next = p.freeSlots;
        p.freeSlots = &p.slots[i];
    }
}

// Ends every trail, also those in slots in use, and leaves nothing to take until Chain runs again.
void Empty() {
    for (BladeTrailSlot& s : P().slots) Clear(s);
    P().freeRecords = nullptr;
    P().freeSlots = nullptr;
}

}  // namespace melee_pools

void WeaponMelee::ResetTrails() { melee_pools::Empty(); }
void WeaponMelee::SetupTrails() { melee_pools::Chain(); }
int32_t WeaponMelee::GetFreeHitRecordCount() { return melee_pools::FreeHitRecords(); }
int32_t WeaponMelee::GetFreeTrailSlotCount() { return melee_pools::FreeTrailSlots(); }
