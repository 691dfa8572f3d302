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

KtlHandleRef<GameObject> s_copies[kCopies];
int s_copyCount = 0;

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
            if (free == nullptr) free = &n;
        } else if (o == object && n.what == what && n.sent == sent) {
            note = &n;
            break;
        }
    }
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
    if (s_copyCount == kCopies) {
        SK_LOG(LOG_VERBOSE, "replica names: more than %d named level objects; %s is not matched", kCopies,
               NetObjectName(object) != nullptr ? NetObjectName(object) : "?");
        return;
    }
    s_copies[s_copyCount++].Set(object);
}

void ClearClientLevelCopies() {
    for (KtlHandleRef<GameObject>& c : s_copies) c.Clear();
    s_copyCount = 0;
}

uint32_t AdoptLevelCopyName(const EntityClass* cls, const Vector3& position) {
    int best = -1;
    float bestDistance = kAdoptRange * kAdoptRange;
    for (int i = 0; i < s_copyCount; ++i) {
        GameObject* o = s_copies[i].Get();
        if (o == nullptr || o->GetClass() != cls) continue;
        const Vector3 d = o->GetMatrix().Row(3) - position;
        const float d2 = D3DXVec3LengthSq(&d);
        if (d2 <= bestDistance) {
            bestDistance = d2;
            best = i;
        }
    }
    if (best < 0) return 0;
    GameObject* copy = s_copies[best].Get();
    const uint32_t id = copy->GetObjectId();
    s_copies[best] = s_copies[--s_copyCount];
    s_copies[s_copyCount].Clear();
    if (!QueueEntityDelete(copy)) delete copy;
    return id;
}
