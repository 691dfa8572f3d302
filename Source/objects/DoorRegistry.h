// The door registry: the doors of the world by object id, so that the
// network layer can send each door's locked state to a joining player and
// apply a received one. Two tables of 32 doors, one of the host-side world
// and one of the client-side view; the network layer switches which is
// current around its client pass.
//
//   RegisterDoor(door);                         // at creation: id 0, a known id or a full table: false
//   for (EntityDoor* d = FirstDoor(); d != nullptr; d = NextDoor()) ...   // slot order
//   ApplyDoorLockEvent(id, true);               // a received lock; an unknown id is ignored
//   ResetDoorRegistry();                        // mission start: both empty, the host side current
//
// Main thread only.
#pragma once

#include <cstdint>

class EntityDoor;

inline constexpr int kDoorRegistrySize = 32;

// Empties both tables and makes the host-side one current.
void ResetDoorRegistry();
void UseHostDoorRegistry();
void UseClientDoorRegistry();
bool IsClientDoorRegistryCurrent();
// Into the current table under its object id.
bool RegisterDoor(EntityDoor* door);
// Out of both tables (a door going away).
void UnregisterDoor(const EntityDoor* door);
EntityDoor* FindDoor(uint32_t objectId);
int CountDoors();
// Iteration over the current table; CurrentDoor is null at the end.
EntityDoor* FirstDoor();
EntityDoor* CurrentDoor();
EntityDoor* NextDoor();
// The door-lock event's receipt: false for an object id no door has.
bool ApplyDoorLockEvent(uint32_t objectId, bool locked);
