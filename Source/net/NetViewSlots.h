// The client's view slots: the replica of each object the host named for
// this machine sits in one of 63 slots (63 means none), and object
// references read from the host's updates resolve through them.
//
//   BindViewSlotObject(5, replica);          // the replica's creation
//   GameObject* o = GetViewSlotObject(5);    // null for 63 or an empty slot
//   BindViewSlotObject(5, nullptr);          // its removal
//
// Emptied at every level load and when the level's heaps go. Main thread only.
#pragma once

class GameObject;

constexpr int kViewSlotCount = 63;
constexpr int kNoViewSlot = 63;

GameObject* GetViewSlotObject(int slot);
// Out-of-range slots are ignored.
void BindViewSlotObject(int slot, GameObject* object);
void ClearViewSlotObjects();
