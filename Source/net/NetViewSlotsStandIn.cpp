// Stand-in for the client's view slots until object replication is built: a plain table the replica code binds into; nothing binds yet, so every slot reads empty in a running game.
#include "Source/net/NetViewSlots.h"

#include "base/MemHeap.h"

namespace {

GameObject* s_slots[kViewSlotCount] = {};

void DropObjectsIn(const void* begin, const void* end) {
    for (GameObject*& o : s_slots)
        if (LiesInSpan(o, begin, end)) o = nullptr;
}

}  // namespace

GameObject* GetViewSlotObject(int slot) { return slot >= 0 && slot < kViewSlotCount ? s_slots[slot] : nullptr; }

void BindViewSlotObject(int slot, GameObject* object) {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropObjectsIn);
    (void)s_hooked;
    if (slot >= 0 && slot < kViewSlotCount) s_slots[slot] = object;
}

void ClearViewSlotObjects() {
    for (GameObject*& o : s_slots) o = nullptr;
}
