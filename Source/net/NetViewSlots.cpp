/*
 * Keeps a fixed table in which each slot pairs a handle to a live object with the record and tick
 * stored for it. Getters answer null or 0 for a slot outside 0 to 62 and setters ignore it, so 63
 * needs no test of its own. The object and its record change separately: binding null leaves the
 * record readable.
 */
#include "Source/net/NetViewSlots.h"

#include "Source/net/NetReplication.h"
#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"
#include "base/MemHeap.h"

namespace {

struct ViewSlot {
    // A replica may be deleted by its own code (an item whose time ran out): the handle then reads null.
    KtlHandleRef<GameObject> object;
    NetObjState record;
    bool hasRecord = false;
    uint32_t tick = 0;
};

ViewSlot s_slots[kViewSlotCount];

bool Valid(int slot) { return slot >= 0 && slot < kViewSlotCount; }

// Looks at the stored pointer rather than Get(), so no handle keeps an address inside memory that
// is going away.
void DropObjectsIn(const void* begin, const void* end) {
    for (ViewSlot& s : s_slots)
        if (LiesInSpan(s.object.StoredObject(), begin, end)) s.object.Clear();
}

}  // namespace

GameObject* GetViewSlotObject(int slot) { return Valid(slot) ? s_slots[slot].object.Get() : nullptr; }

void BindViewSlotObject(int slot, GameObject* object) {
    // A static initializer runs once, so the hook is added at the first bind and not again.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropObjectsIn);
    (void)s_hooked;
    if (Valid(slot)) s_slots[slot].object.Set(object);
}

int FindViewSlotOfObject(const GameObject* object) {
    // Empty slots read null too, so a null search would match the first of them.
    if (object == nullptr) return kNoViewSlot;
    for (int i = 0; i < kViewSlotCount; ++i)
        if (s_slots[i].object.Get() == object) return i;
    return kNoViewSlot;
}

const NetObjState* GetViewSlotRecord(int slot) {
    return Valid(slot) && s_slots[slot].hasRecord ? &s_slots[slot].record : nullptr;
}

void StoreViewSlotRecord(int slot, const NetObjState& record) {
    if (!Valid(slot)) return;
    s_slots[slot].record = record;
    s_slots[slot].hasRecord = true;
}

void ClearViewSlotRecord(int slot) {
    if (Valid(slot)) s_slots[slot].hasRecord = false;
}

uint32_t GetViewSlotTick(int slot) { return Valid(slot) ? s_slots[slot].tick : 0; }
void SetViewSlotTick(int slot, uint32_t tick) {
    if (Valid(slot)) s_slots[slot].tick = tick;
}

void ClearViewSlotObjects() {
    for (ViewSlot& s : s_slots) s = ViewSlot{};
}
