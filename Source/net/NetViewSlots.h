// The client's view slots: the replica of each object the host named for
// this machine sits in one of 63 slots (63 means none), with the creation
// record it was made from (kept to make it again when it goes missing), and
// object references read from the host's updates resolve through them.
//
//   BindViewSlotObject(5, replica);          // the replica's creation
//   GameObject* o = GetViewSlotObject(5);    // null for 63 or an empty slot
//   StoreViewSlotRecord(5, record);          // what made it
//   BindViewSlotObject(5, nullptr);          // its removal (the record stays until cleared)
//
// Slots hold their replicas by handle: one deleted by its own code (an item
// whose time ran out) reads as empty, and its kept record makes it again.
// Emptied at every level load and when the level's heaps go. Main thread only.
#pragma once

#include <cstdint>

class GameObject;
struct NetObjState;

constexpr int kViewSlotCount = 63;
constexpr int kNoViewSlot = 63;

GameObject* GetViewSlotObject(int slot);
// Out-of-range slots are ignored.
void BindViewSlotObject(int slot, GameObject* object);
// The slot of a bound replica, kNoViewSlot when it has none.
int FindViewSlotOfObject(const GameObject* object);
// The creation record kept for a slot, null when none.
const NetObjState* GetViewSlotRecord(int slot);
void StoreViewSlotRecord(int slot, const NetObjState& record);
void ClearViewSlotRecord(int slot);
// The host tick of the last update that carried the slot's object.
uint32_t GetViewSlotTick(int slot);
void SetViewSlotTick(int slot, uint32_t tick);
// Unbinds every slot and drops every record (the replicas are not deleted).
void ClearViewSlotObjects();
