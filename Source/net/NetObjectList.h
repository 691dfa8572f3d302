// The host's net object list: the directory of replicable objects that the
// per-client update picks from. A fixed table of 512 entries with a free
// list (IndexList512), made by the network part of a network game's level load
// (CreateNetObjectList, NetSessionServices.h) and dropped at unload; a level's
// objects leave it when the level's heaps are laid out anew.
//
//   NetRegisterObject(soldier);     // constructors of replicable kinds (host world only)
//   NetUnregisterObject(soldier);   // their destructors
//   for (int i = 0; i <= NetObjectListHighest(); ++i) if (const NetObjectEntry* e = NetObjectListEntry(i)) ...
//
// Outside a network game, or in the client world, registering does nothing;
// unregistering drops an object listed earlier whatever the role is by now.
// Main thread only.
#pragma once

#include <cstdint>

class GameObject;

struct NetObjectEntry {
    int32_t kind = 0;              // GameObject::GetObjectKind
    GameObject* object = nullptr;
    float position[3] = {};        // translation of the matrix when cached
    uint32_t tick = 0;             // host tick of the cached position
};

constexpr int kNetObjectListSize = 512;

void NetRegisterObject(GameObject* object);
void NetUnregisterObject(GameObject* object);

// Whether the list exists (a network game's level is loaded).
bool NetObjectListExists();
// Highest index in use, -1 when empty or without a list.
int NetObjectListHighest();
// Entry i while in use, else null.
const NetObjectEntry* NetObjectListEntry(int index);
int NetObjectListCount();
