#include "Source/net/NetReplicaLog.h"

#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityDeleteQueue.h"
#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"
#include "base/Log.h"
#include "base/StringPool.h"

namespace {

constexpr int kCopies = 64;
constexpr float kAdoptRange = 4.0f;

KtlHandleRef<GameObject> s_copies[kCopies];
int s_copyCount = 0;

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
