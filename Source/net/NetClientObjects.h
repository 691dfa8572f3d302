// The client-object index table of a listening host that keeps a separate
// client world: 64 entries naming the objects whose render samples the
// host's own presentation reads back from the interpolation slots of the
// same index.
//
//   SetClientObjectIndex(5, soldier);                  // in slot 0's update: soldier->GetInterpolationSlot() == 5
//   int slot = NetCheckObjectIndex(soldier->GetInterpolationSlot(), soldier);   // -1: not this object's
//
// Emptied at every level load. Main thread only.
#pragma once

class GameObject;

constexpr int kClientObjectIndexCount = 64;

// Only on a listening host with the separate client world, while the update
// for slot 0 (the host's own player) is written: the object takes entry
// `index` (0..63) and is told its index.
void SetClientObjectIndex(int index, GameObject* object);
// The index when that entry holds the object, else -1.
int NetCheckObjectIndex(int index, const GameObject* object);
void ResetClientObjectIndices();
