#include "Source/net/NetObjectList.h"

#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickLoop.h"
#include "Source/objects/GameObject.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

struct NetObjectList {
    NetObjectEntry entries[kNetObjectListSize];
    int32_t firstFree = 0;
    int32_t highest = -1;
};

NetObjectList s_list;
bool s_exists = false;

// A network game's host world: the host side, outside the client view.
bool ActsAsHost() { return IsNetGameActive() && IsNetParticipant() && !IsNetClientViewActive(); }

void FreeEntry(int32_t i) {
    NetObjectEntry& e = s_list.entries[i];
    e.object = nullptr;
    e.link = s_list.firstFree;
    s_list.firstFree = i;
    if (i == s_list.highest) {
        int32_t h = i - 1;
        while (h >= 0 && s_list.entries[h].link != kNetEntryInUse) --h;
        s_list.highest = h;
    }
}

// Objects of a level go with its heaps (no destructor unregisters them).
void DropObjectsIn(const void* begin, const void* end) {
    if (!s_exists) return;
    for (int32_t i = s_list.highest; i >= 0; --i)
        if (s_list.entries[i].link == kNetEntryInUse && LiesInSpan(s_list.entries[i].object, begin, end)) FreeEntry(i);
}

}  // namespace

void CreateNetObjectList() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropObjectsIn);
    (void)s_hooked;
    for (int i = 0; i < kNetObjectListSize; ++i) s_list.entries[i] = NetObjectEntry{};
    for (int i = 0; i < kNetObjectListSize; ++i) s_list.entries[i].link = i + 1 < kNetObjectListSize ? i + 1 : -1;
    s_list.firstFree = 0;
    s_list.highest = -1;
    s_exists = true;
}

void ClearNetObjectList() {
    s_exists = false;
    s_list.highest = -1;
    s_list.firstFree = -1;
}

void NetRegisterObject(GameObject* object) {
    if (object == nullptr || !ActsAsHost() || !s_exists) return;
    const int32_t index = s_list.firstFree;
    if (index < 0) {
        // A level is expected to stay below the list's size; the object is then not replicated.
        SK_LOG(LOG_WARNING, "net object list full: %s not replicated", object->GetTypeName());
        return;
    }
    NetObjectEntry& e = s_list.entries[index];
    s_list.firstFree = e.link;
    e.kind = object->GetObjectKind();
    e.object = object;
    const Vector3& p = object->GetMatrix().Row(3);
    e.position[0] = p.x;
    e.position[1] = p.y;
    e.position[2] = p.z;
    e.tick = GetNetTickCounts().hostTicks;
    e.link = kNetEntryInUse;
    if (index > s_list.highest) s_list.highest = index;
}

void NetUnregisterObject(GameObject* object) {
    if (object == nullptr || !ActsAsHost() || !s_exists) return;
    for (int32_t i = 0; i <= s_list.highest; ++i) {
        const NetObjectEntry& e = s_list.entries[i];
        if (e.link != kNetEntryInUse || e.object != object) continue;
        FreeEntry(i);
        return;
    }
}

bool NetObjectListExists() { return s_exists; }
int NetObjectListHighest() { return s_exists ? s_list.highest : -1; }

const NetObjectEntry* NetObjectListEntry(int index) {
    if (!s_exists || index < 0 || index > s_list.highest) return nullptr;
    const NetObjectEntry& e = s_list.entries[index];
    return e.link == kNetEntryInUse ? &e : nullptr;
}

int NetObjectListCount() {
    int n = 0;
    for (int i = 0; i <= NetObjectListHighest(); ++i)
        if (NetObjectListEntry(i) != nullptr) ++n;
    return n;
}
