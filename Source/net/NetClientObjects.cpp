/*
 * Pairs table entries with objects: an index counts as an object's own only while the entry still
 * points to it.
 */
#include "Source/net/NetClientObjects.h"

#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/GameObject.h"

namespace {
const GameObject* s_entries[kClientObjectIndexCount] = {};
}

void SetClientObjectIndex(int index, GameObject* object) {
    if (index < 0 || index >= kClientObjectIndexCount || object == nullptr) return;
    if (!GetAmHost() || IsDedicatedServer() || IsSingleWorldNet()) return;
    // Only the update of the host's own player (slot 0) names what it shows.
    if (GetNetDestinationPlayer() != 0) return;
    // A displaced object isn't told and keeps its old slot number, but NetCheckObjectIndex then
    // answers -1 for it.
    s_entries[index] = object;
    object->SetInterpolationSlot(index);
}

int NetCheckObjectIndex(int index, const GameObject* object) {
    if (index < 0 || index >= kClientObjectIndexCount || object == nullptr) return -1;
    // Only the pointers are compared, so the object is not dereferenced here.
    return s_entries[index] == object ? index : -1;
}

void ResetClientObjectIndices() {
    for (const GameObject*& e : s_entries) e = nullptr;
}
