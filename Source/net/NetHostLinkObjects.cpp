/*
 * Writes the registered net objects into a bit stream and, on the reading side, applies such a
 * stream to level objects and a table of replicas. Both sides must take the same fields in the
 * same order, because an entry that cannot be interpreted leaves no way to find the next one.
 * Reading marks the replicas it meets; once the end marker arrives, a sweep deletes the unmarked
 * ones and resets the marks. The table is dense: its first s_count entries are in use.
 */
#include "Source/net/NetHostLinkObjects.h"

#include "Source/net/BitStream.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetObjectList.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/net/NetStaticWorld.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/EntityDeleteQueue.h"
#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"
#include "base/Log.h"

namespace {

constexpr int kIdBits = 16;
constexpr uint32_t kIdMask = 0xFFFFu;

struct Replica {
    uint32_t id = 0;
    KtlHandleRef<GameObject> object;
    bool listed = false;
};
Replica s_replicas[kNetObjectListSize];
int s_count = 0;

uint32_t WireId(const GameObject* o) { return static_cast<uint32_t>(o->GetHandleId()) & kIdMask; }

Replica* Find(uint32_t id) {
    for (int i = 0; i < s_count; ++i)
        if (s_replicas[i].id == id) return &s_replicas[i];
    return nullptr;
}

void WriteEntry(BitStream& s, GameObject* o) {
    if (IsLevelPlacedKind(o->GetObjectKind())) {
        const int index = GetStaticNetIndex(o);
        if (index < 0) return;
        // The reader recognises this form by a 1 bit and an 8-bit static index; no creation record
        // is needed, as the level already holds the object.
        WriteObjectEntry(s, o, kNoViewSlot, index);
        WriteNetCheckValue(s);
        return;
    }
    // An id whose low 16 bits are 0 would read as the end: such an object is not listed.
    const uint32_t id = WireId(o);
    if (id == 0) return;
    s.WriteBool(false);
    s.WriteBits(id, kIdBits);
    WriteObjectCreation(s, o);
    o->WriteNetUpdate(s, nullptr);
    WriteNetCheckValue(s);
}

// Replicas the world state did not list go; the table closes up.
void DropUnlisted() {
    // With A, B, C and B unlisted, C moves to index 1 and the count becomes 2. An entry whose
    // object has already gone is closed up too, listed or not.
    int kept = 0;
    for (int i = 0; i < s_count; ++i) {
        Replica& r = s_replicas[i];
        GameObject* o = r.object.Get();
        if (o != nullptr && !r.listed) {
            LogReplicaDestroyed(o);
            if (!QueueEntityDelete(o)) delete o;
            o = nullptr;
        }
        if (o == nullptr) continue;
        r.listed = false;
        if (kept != i) s_replicas[kept] = r;
        ++kept;
    }
    for (int i = kept; i < s_count; ++i) s_replicas[i] = Replica{};
    s_count = kept;
}

// A state the mirror cannot follow to its end: nothing is dropped for it.
bool Abandon() {
    // A mark left over from a half-read state would shield its replica from the sweep of the next
    // complete one.
    for (int i = 0; i < s_count; ++i) s_replicas[i].listed = false;
    return false;
}

}  // namespace

bool IsHostLinkListedKind(int kind) {
    return (kind >= 1 && kind <= 3) || (kind >= 5 && kind <= 10) || (kind >= 12 && kind <= 15) || kind == 20 ||
           kind == 21;
}

void WriteHostLinkObjects(BitStream& s) {
    const int highest = NetObjectListHighest();
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i <= highest; ++i) {
            const NetObjectEntry* e = NetObjectListEntry(i);
            GameObject* o = e != nullptr ? e->object : nullptr;
            if (o == nullptr || !o->IsRegistered() || !IsHostLinkListedKind(o->GetObjectKind())) continue;
            if ((o->GetObjectKind() == 1) == (pass == 0)) WriteEntry(s, o);
        }
    }
    s.WriteBool(false);
    s.WriteBits(0, kIdBits);
}

bool ReadHostLinkObjects(BitStream& s) {
    for (int n = 0;; ++n) {
        // n equals kNetObjectListSize at the end marker that follows a full list, so only a value
        // above it is too many.
        if (n > kNetObjectListSize) {
            SK_LOG(LOG_VERBOSE, "world state: more than %d objects; state abandoned", kNetObjectListSize);
            return Abandon();
        }
        if (s.ReadBool()) {
            GameObject* o = GetStaticNetObject(static_cast<int>(s.ReadBits(8)), true);
            if (o == nullptr) return Abandon();   // its state cannot be followed
            o->ReadNetUpdate(s, nullptr);
            ReadNetCheckValue(s);
            continue;
        }
        const uint32_t id = s.ReadBits(kIdBits);
        if (id == 0) break;
        Replica* r = Find(id);
        GameObject* kept = r != nullptr ? r->object.Get() : nullptr;
        GameObject* o = ReadHostLinkCreation(s, id, kept);
        if (o == nullptr) return Abandon();
        // The creation step may hand back the kept object or another one; in the second case the
        // old object is deleted and its table entry reused under the same id.
        if (o != kept) {
            if (kept != nullptr && !QueueEntityDelete(kept)) delete kept;
            if (r == nullptr) {
                // No entry is left to hold the new object, so it is deleted here rather than left
                // without an owner.
                if (s_count == kNetObjectListSize) {
                    delete o;
                    return Abandon();
                }
                r = &s_replicas[s_count++];
                r->id = id;
            }
            r->object.Set(o);
        }
        r->listed = true;
        o->ReadNetUpdate(s, nullptr);
        ReadNetCheckValue(s);
    }
    DropUnlisted();
    return true;
}

GameObject* GetHostLinkReplica(uint32_t hostId) {
    Replica* r = Find(hostId & kIdMask);
    return r != nullptr ? r->object.Get() : nullptr;
}

int GetHostLinkReplicaCount() { return s_count; }

void ForgetHostLinkReplicas() {
    // Clears only the table; no object is deleted here.
    for (int i = 0; i < s_count; ++i) s_replicas[i] = Replica{};
    s_count = 0;
}
