/*
 * Logs the creation, removal and state changes of named objects, and passes the names of a
 * client's own level objects on to replicas. NoteClientLevelCopy and NoteReplicaLeavingView fill a
 * table of copies; AdoptLevelCopyName takes the nearest match out, returns its id and disposes of
 * the local object if it still exists. NoteNetState keeps a second table of last values so that
 * repeats are not logged. Level-discard hooks, registered on first use, clear out both tables.
 */
#include "Source/net/NetReplicaLog.h"

#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityDeleteQueue.h"
#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/StringPool.h"

namespace {

constexpr int kCopies = 64;
constexpr float kAdoptRange = 4.0f;

// A noted copy keeps its class, place and id: a copy the client deleted before the host's record came (its
// flags go at the load's end) still gives the replica its name.
struct LevelCopy {
    KtlHandleRef<GameObject> object;
    const EntityClass* cls = nullptr;
    Vector3 position{0.0f, 0.0f, 0.0f};
    uint32_t id = 0;
};
LevelCopy s_copies[kCopies];
int s_copyCount = 0;

void DropCopiesIn(const void* begin, const void* end) {
    int kept = 0;
    // cls is a bare pointer, so entries whose class lies in the discarded span must go; the others
    // close up in order.
    for (int i = 0; i < s_copyCount; ++i)
        if (!LiesInSpan(s_copies[i].cls, begin, end)) s_copies[kept++] = s_copies[i];
    for (int i = kept; i < s_copyCount; ++i) s_copies[i] = LevelCopy{};
    s_copyCount = kept;
}

// The last value noted for one object, label and direction. Labels are compared by address, so a
// caller has to pass the same string each time to hit its note.
struct StateNote {
    KtlHandleRef<GameObject> object;
    const char* what = nullptr;
    bool sent = false;
    uint32_t value = 0;
};
constexpr int kStateNotes = 32;
StateNote s_states[kStateNotes];

// A level's end forgets every noted state (its objects go with it).
void DropStateNotes(const void*, const void*) {
    for (StateNote& n : s_states) n = StateNote{};
}

}  // namespace

const char* NetObjectName(const GameObject* object) {
    return object != nullptr && object->GetObjectId() != 0 ? FindPooledName(object->GetObjectId()) : nullptr;
}

const char* NetClassLabel(const EntityClass* cls) {
    if (cls == nullptr) return "?";
    // The root class's pooled name comes first, then the class's own text, then a question mark,
    // so the result is never null.
    const EntityClass* root = cls;
    while (root->GetBaseClass() != nullptr) root = root->GetBaseClass();
    if (const char* label = FindPooledName(root->GetTypeNameHash())) return label;
    return cls->GetNameText()[0] != 0 ? cls->GetNameText() : "?";
}

void LogReplicaCreated(const GameObject* replica) {
    const char* name = NetObjectName(replica);
    if (name == nullptr) return;
    SK_LOG(LOG_INFORM, "replica: %s (%s) created", name, NetClassLabel(replica->GetClass()));
}

void LogReplicaDestroyed(const GameObject* replica) {
    const char* name = NetObjectName(replica);
    if (name != nullptr) SK_LOG(LOG_INFORM, "replica: %s destroyed", name);
}

void LogReplicaRebuilt(const GameObject* replica) {
    const char* name = NetObjectName(replica);
    if (name != nullptr) SK_LOG(LOG_INFORM, "replica: %s rebuilt", name);
}

void NoteNetState(const GameObject* object, const char* what, uint32_t value, bool sent) {
    if (object == nullptr || object->GetObjectId() == 0) return;
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropStateNotes);
    (void)s_hooked;
    StateNote* note = nullptr;
    StateNote* free = nullptr;
    for (StateNote& n : s_states) {
        GameObject* o = n.object.Get();
        if (o == nullptr) {
            // Only remembered, as the matching note may sit behind an empty slot.
            if (free == nullptr) free = &n;
        } else if (o == object && n.what == what && n.sent == sent) {
            note = &n;
            break;
        }
    }
    // Values 3, 3, 4 log as 3 and 4. A new note skips this test, so a first value of 0 is logged
    // too.
    if (note != nullptr && note->value == value) return;
    if (note == nullptr) {
        if (free == nullptr) return;   // more named vehicles than notes: the rest go unlogged
        note = free;
        note->object.Set(const_cast<GameObject*>(object));
        note->what = what;
        note->sent = sent;
    }
    note->value = value;
    const char* name = NetObjectName(object);
    if (name != nullptr) SK_LOG(LOG_INFORM, "net state: %s %s %u %s", name, what, value, sent ? "sent" : "read");
}

void NoteClientLevelCopy(GameObject* object) {
    if (object == nullptr || object->GetObjectId() == 0) return;
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropCopiesIn);
    (void)s_hooked;
    if (s_copyCount == kCopies) {
        SK_LOG(LOG_VERBOSE, "replica names: more than %d named level objects; %s is not matched", kCopies,
               NetObjectName(object) != nullptr ? NetObjectName(object) : "?");
        return;
    }
    LevelCopy& c = s_copies[s_copyCount++];
    c.object.Set(object);
    c.cls = object->GetClass();
    c.position = object->GetMatrix().Row(3);
    c.id = object->GetObjectId();
}

void NoteReplicaLeavingView(const GameObject* replica) {
    if (replica == nullptr || replica->GetObjectId() == 0) return;
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropCopiesIn);
    (void)s_hooked;
    if (s_copyCount == kCopies) return;
    // No object: the replica goes; its class, place and id wait for the next one.
    LevelCopy& c = s_copies[s_copyCount++];
    // The object handle is already empty: whatever shrinks the table resets the slots it frees. A
    // leftover handle would make AdoptLevelCopyName delete an unrelated object.
    c.cls = replica->GetClass();
    c.position = replica->GetMatrix().Row(3);
    c.id = replica->GetObjectId();
}

void ClearClientLevelCopies() {
    for (LevelCopy& c : s_copies) c = LevelCopy{};
    s_copyCount = 0;
}

uint32_t AdoptLevelCopyName(const EntityClass* cls, const Vector3& position) {
    int best = -1;
    float bestDistance = kAdoptRange * kAdoptRange;
    for (int i = 0; i < s_copyCount; ++i) {
        LevelCopy& c = s_copies[i];
        if (cls == nullptr || c.cls != cls) continue;
        GameObject* o = c.object.Get();
        const Vector3 d = (o != nullptr ? o->GetMatrix().Row(3) : c.position) - position;
        const float d2 = D3DXVec3LengthSq(&d);
        // Squares are compared: a copy exactly 4 away gives 16 and matches, one 5 away gives 25
        // and does not. On a tie the later entry wins.
        if (d2 <= bestDistance) {
            bestDistance = d2;
            best = i;
        }
    }
    if (best < 0) return 0;
    GameObject* copy = s_copies[best].object.Get();
    const uint32_t id = s_copies[best].id;
    // The last entry fills the hole, so object and id are read beforehand; the table's order is
    // not kept.
    s_copies[best] = s_copies[--s_copyCount];
    s_copies[s_copyCount] = LevelCopy{};
    // Deleted directly only when the queue does not take it.
    if (copy != nullptr && !QueueEntityDelete(copy)) delete copy;
    return id;
}
