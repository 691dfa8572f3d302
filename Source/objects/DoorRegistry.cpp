/*
 * Doors are kept in two fixed tables of pointers with a parallel array of ids, and a pointer
 * selects the table that registration, lookup, counting and iteration use. Removal works on both
 * tables, whichever is current. Slots are never compacted, so a null pointer marks a free slot
 * anywhere in a table and each scan must skip the gaps.
 */
#include "Source/objects/DoorRegistry.h"

#include "Source/objects/EntityDoor.h"
#include "base/MemHeap.h"

namespace {

struct DoorTable {
    uint32_t ids[kDoorRegistrySize] = {};
    EntityDoor* doors[kDoorRegistrySize] = {};
};

DoorTable s_tables[2];
DoorTable* s_current = &s_tables[0];
// One cursor serves both tables: switching tables in the middle of a loop continues at the same
// slot of the other one.
int s_cursor = 0;

// Doors in a discarded level heap leave both tables.
void ForgetDoorsIn(const void* begin, const void* end) {
    for (DoorTable& t : s_tables)
        for (int i = 0; i < kDoorRegistrySize; ++i) {
            // Only the address is compared with the half-open range begin..end; the door's own
            // memory is not read.
            const void* p = t.doors[i];
            if (p != nullptr && p >= begin && p < end) {
                t.doors[i] = nullptr;
                t.ids[i] = 0;
            }
        }
}

// The function-local static makes the hook go in once, at the first RegisterDoor call, however
// many doors follow.
void HookDiscard() { static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetDoorsIn); (void)s_hooked; }

EntityDoor* Seek(int from) {
    // The cursor stays on the door found, or at kDoorRegistrySize when none is left, which is how
    // CurrentDoor and NextDoor recognise the end.
    for (s_cursor = from; s_cursor < kDoorRegistrySize; ++s_cursor)
        if (s_current->doors[s_cursor] != nullptr) return s_current->doors[s_cursor];
    return nullptr;
}

}  // namespace

void ResetDoorRegistry() {
    for (DoorTable& t : s_tables) t = DoorTable{};
    s_current = &s_tables[0];
    s_cursor = kDoorRegistrySize;
}

void UseHostDoorRegistry() { s_current = &s_tables[0]; }
void UseClientDoorRegistry() { s_current = &s_tables[1]; }
bool IsClientDoorRegistryCurrent() { return s_current == &s_tables[1]; }

bool RegisterDoor(EntityDoor* door) {
    HookDiscard();
    const uint32_t id = door != nullptr ? door->GetObjectId() : 0;
    // The search covers the current table only, so a host door and a client door may share an id.
    if (id == 0 || FindDoor(id) != nullptr) return false;
    for (int i = 0; i < kDoorRegistrySize; ++i)
        if (s_current->doors[i] == nullptr) {
            s_current->doors[i] = door;
            // FindDoor compares this stored copy, so an id the door takes on later is not seen.
            s_current->ids[i] = id;
            return true;
        }
    return false;   // a 33rd door is not registered
}

void UnregisterDoor(const EntityDoor* door) {
    for (DoorTable& t : s_tables)
        for (int i = 0; i < kDoorRegistrySize; ++i)
            if (t.doors[i] == door) {
                // The cursor does not move, so a loop may unregister its current door and still
                // call NextDoor.
                t.doors[i] = nullptr;
                t.ids[i] = 0;
            }
}

EntityDoor* FindDoor(uint32_t objectId) {
    if (objectId == 0) return nullptr;
    for (int i = 0; i < kDoorRegistrySize; ++i)
        if (s_current->doors[i] != nullptr && s_current->ids[i] == objectId) return s_current->doors[i];
    return nullptr;
}

int CountDoors() {
    int n = 0;
    for (EntityDoor* d : s_current->doors) n += d != nullptr ? 1 : 0;
    return n;
}

EntityDoor* FirstDoor() { return Seek(0); }
EntityDoor* CurrentDoor() { return s_cursor < kDoorRegistrySize ? s_current->doors[s_cursor] : nullptr; }
EntityDoor* NextDoor() { return s_cursor < kDoorRegistrySize ? Seek(s_cursor + 1) : nullptr; }

bool ApplyDoorLockEvent(uint32_t objectId, bool locked) {
    EntityDoor* door = FindDoor(objectId);
    if (door == nullptr) return false;
    door->SetLocked(locked, false);
    return true;
}
