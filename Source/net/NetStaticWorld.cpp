/*
 * Pairs level-placed objects of the host world with their client-world twins, so an object can be
 * named by its position in the table. Registration appends records, and the lookups scan the
 * records in use from the front. When a level's memory is discarded, the hook added on the first
 * registration blanks the affected records but keeps the count. With mirrorsOnly,
 * NetRegisterStaticWorld makes collision mirrors instead and leaves the table empty.
 */
#include "Source/net/NetStaticWorld.h"

#include "Source/collision/CollisionManager.h"
#include "Source/net/NetClientTwins.h"
#include "Source/net/NetCollisionObject.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetMessageServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/ObjectIdTable.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

struct StaticRecord {
    GameObject* twin = nullptr;
    GameObject* host = nullptr;
    // Taken from the host object at registration. A lookup by host pointer must match it too, so
    // an object that reuses the address under another id is not found.
    int32_t handleId = 0;
};

StaticRecord s_records[kStaticNetCapacity];
int s_count = 0;

bool Valid(int index) { return index >= 0 && index < s_count; }

// A discarded level's objects leave the table; their indices stay taken so later indices keep their meaning.
void DropObjectsIn(const void* begin, const void* end) {
    for (int i = 0; i < s_count; ++i) {
        StaticRecord& r = s_records[i];
        // One pointer inside the span is enough to blank the whole record, so a lookup can't
        // return half of a pair whose other half is gone.
        if (LiesInSpan(r.host, begin, end) || LiesInSpan(r.twin, begin, end)) r = StaticRecord{};
    }
}

bool IsScannedStaticKind(int kind) { return IsLevelPlacedKind(kind); }

void NoteNamedCopy(Entity* entity, void*) {
    GameObject* o = entity->AsGameObject();
    if (o != nullptr && !IsScannedStaticKind(o->GetObjectKind())) NoteClientLevelCopy(o);
}

}  // namespace

int RegisterStaticNetTwin(GameObject* hostObject, GameObject* twin) {
    // The initialiser of a local static runs once, so the hook is added on the first call however
    // many objects follow.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropObjectsIn);
    (void)s_hooked;
    // The lookup matches twins as well as hosts, so an object already recorded as a twin is
    // refused too.
    if (hostObject == nullptr || GetStaticNetIndex(hostObject) >= 0) return -1;
    if (s_count >= kStaticNetCapacity) {
        SK_LOG(LOG_WARNING, "static net table full: %s not addressed", hostObject->GetTypeName());
        return -1;
    }
    StaticRecord& r = s_records[s_count];
    r.host = hostObject;
    // With no separate twin both pointers are equal, and GetStaticNetObject gives the same object
    // for either world.
    r.twin = twin != nullptr ? twin : hostObject;
    r.handleId = hostObject->GetHandleId();
    return s_count++;
}

int GetStaticNetIndex(const GameObject* object) {
    if (object == nullptr) return -1;
    const int32_t id = object->GetHandleId();
    for (int i = 0; i < s_count; ++i) {
        const StaticRecord& r = s_records[i];
        if ((r.host == object && r.handleId == id) || (r.twin == object && r.host != nullptr)) return i;
    }
    return -1;
}

GameObject* GetStaticNetObject(int index, bool hostWorld) {
    // This checks the range alone: the index of a blanked record passes and gives null.
    if (!Valid(index)) return nullptr;
    return hostWorld ? s_records[index].host : s_records[index].twin;
}

int GetStaticNetCount() { return s_count; }

void ClearStaticNetTable() {
    for (int i = 0; i < s_count; ++i) s_records[i] = StaticRecord{};
    s_count = 0;
}

GameObject* GetStaticNetTwin(GameObject* object) {
    if (!IsNetworkGame()) return object;
    const int index = GetStaticNetIndex(object);
    return index >= 0 ? s_records[index].twin : object;
}

GameObject* NetFindMirrorObject(GameObject* object) {
    const int index = GetStaticNetIndex(object);
    if (index < 0) return object;
    const StaticRecord& r = s_records[index];
    // Works in both directions: a host object gives its twin, and a twin gives its host.
    return r.host == object ? r.twin : r.host;
}

void NetRegisterStaticWorld(bool mirrorsOnly) {
    // Cleared before the manager is looked up, so without a collision manager the table ends empty
    // rather than holding old records.
    ClearStaticNetTable();
    ClearClientLevelCopies();
    CollisionManager* manager = GetCollisionManager();
    if (manager == nullptr) return;
    CollisionManager::ObjectCursor cursor;
    manager->BeginObjectWalk(cursor);
    CollisionObject* batch[10];
    int skipped = 0;
    // The walk is taken in full first: twins and mirrors join the same lists.
    GameObject* found[kStaticNetCapacity];
    int count = 0;
    for (int n; (n = manager->NextObjects(cursor, batch, 10)) > 0;) {
        for (int i = 0; i < n; ++i) {
            GameObject* o = batch[i] != nullptr ? batch[i]->AsGameObject() : nullptr;
            if (o == nullptr || !IsScannedStaticKind(o->GetObjectKind())) continue;
            // The list has the size of the table, so the registrations below can't overrun it;
            // what doesn't fit is counted for the warning.
            if (count < kStaticNetCapacity) found[count++] = o;
            else ++skipped;
        }
    }
    // A client's named level objects that the host replicates: the host's object replaces each. Taken by
    // name, not from the collision walk: a landed flyer or a lying flag enters the collision lists later.
    if (!mirrorsOnly && IsMultiplayerClient()) ObjectIdTable::ForEachClientCopy(&NoteNamedCopy, nullptr);
    for (int i = 0; i < count; ++i) {
        GameObject* o = found[i];
        if (mirrorsOnly) {
            CreateNetCollisionObject(o);
            continue;
        }
        RegisterStaticNetTwin(o, NetMakeClientTwin(o));
    }
    if (skipped > 0)
        SK_LOG(LOG_WARNING, "static net table: %d level objects beyond %d not addressed", skipped, kStaticNetCapacity);
}
