// The static net table: the level-placed objects a session addresses by
// static index (8 bits on the wire) instead of a view slot, each with its
// host-world object and its client-world twin (the same object with one
// world). Filled at session start by NetRegisterStaticWorld, which also
// gives the level's objects their twins or collision mirrors.
//
//   NetRegisterStaticWorld(false);                  // session start
//   int index = GetStaticNetIndex(building);        // -1: not registered
//   GameObject* shown = GetStaticNetObject(index, false);   // the client-world twin
//
// At most 256 records; emptied at every level load and when the level's
// heaps go. Main thread only.
#pragma once

#include <cstdint>

class GameObject;

constexpr int kStaticNetCapacity = 256;

// The next static index, or -1 when the table is full or the object is null or already listed.
// A null twin stands for the object itself.
int RegisterStaticNetTwin(GameObject* hostObject, GameObject* twin);
// The index of a registered host object or twin, -1 when none.
int GetStaticNetIndex(const GameObject* object);
// The record's host-world object or client-world twin; null outside the table.
GameObject* GetStaticNetObject(int index, bool hostWorld);
int GetStaticNetCount();
void ClearStaticNetTable();
// A static object's client-world twin in a network game, else the object itself.
GameObject* GetStaticNetTwin(GameObject* object);
