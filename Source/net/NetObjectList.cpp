#include "Source/net/NetObjectList.h"

#include "Source/net/IndexList.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickLoop.h"
#include "Source/objects/GameObject.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

IndexList512<NetObjectEntry> s_list;
bool s_exists = false;

// A network game's host world: the host side, outside the client view.
bool ActsAsHost() { return IsNetGameActive() && IsNetParticipant() && !IsNetClientViewActive(); }

// Objects of a level go with its heaps (no destructor unregisters them).
void DropObjectsIn(const void* begin, const void* end) {
    if (!s_exists) return;
    for (int32_t i = s_list.Highest(); i >= 0; --i)
        if (s_list.InUse(i) && LiesInSpan(s_list[i].object, begin, end)) s_list.Return(i);
}

}  // namespace

void CreateNetObjectList() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropObjectsIn);
    (void)s_hooked;
    s_list.Clear();
    s_exists = true;
}

void ClearNetObjectList() {
    s_exists = false;
    s_list.Clear();
}

void NetRegisterObject(GameObject* object) {
    if (object == nullptr || !ActsAsHost() || !s_exists) return;
    const int index = s_list.Take();
    if (index < 0) {
        // A level is expected to stay below the list's size; the object is then not replicated.
        SK_LOG(LOG_WARNING, "net object list full: %s not replicated", object->GetTypeName());
        return;
    }
    NetObjectEntry& e = s_list[index];
    e.kind = object->GetObjectKind();
    e.object = object;
    const Vector3& p = object->GetMatrix().Row(3);
    e.position[0] = p.x;
    e.position[1] = p.y;
    e.position[2] = p.z;
    e.tick = GetNetTickCounts().hostTicks;
}

// Whatever the role is by now: an object registered as the host must not
// stay listed once it is gone (the game may leave the host side or show the
// client view before its objects are deleted).
void NetUnregisterObject(GameObject* object) {
    if (object == nullptr || !s_exists) return;
    for (int i : s_list) {
        if (s_list[i].object != object) continue;
        s_list.Return(i);
        return;
    }
}

bool NetObjectListExists() { return s_exists; }
int NetObjectListHighest() { return s_exists ? s_list.Highest() : -1; }

const NetObjectEntry* NetObjectListEntry(int index) { return s_exists ? s_list.Get(index) : nullptr; }

int NetObjectListCount() { return s_exists ? s_list.Count() : 0; }
