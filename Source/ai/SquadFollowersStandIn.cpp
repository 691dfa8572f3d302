// Stand-in for the AI's follower kinds until the unit agents are built: only objects given a kind (up to 8) have one.
#include "Source/ai/SquadFollowers.h"

#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"

namespace {
struct Entry {
    KtlHandleRef<GameObject> object;
    int32_t kind = kNoSquadFollower;
};
Entry s_entries[8];
}  // namespace

int32_t GetSquadFollowerKind(GameObject* object) {
    if (object == nullptr) return kNoSquadFollower;
    for (Entry& e : s_entries)
        if (e.object.Get() == object) return e.kind;
    return kNoSquadFollower;
}

void SetSquadFollowerKind(GameObject* object, int32_t kind) {
    if (object == nullptr) return;
    Entry* free = nullptr;
    for (Entry& e : s_entries) {
        GameObject* o = e.object.Get();
        if (o == object) {
            e.kind = kind;
            return;
        }
        if (o == nullptr && free == nullptr) free = &e;
    }
    if (free != nullptr && kind != kNoSquadFollower) {
        free->object.Set(object);
        free->kind = kind;
    }
}

void ClearSquadFollowerKinds() {
    for (Entry& e : s_entries) e = Entry();
}
