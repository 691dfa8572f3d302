/*
 * Maps key hashes to primitive bodies and owns them. Each adopted body is held twice, in
 * s_primitives for lookup and in s_owned for deletion, with s_count as the length of the latter.
 * Pointers returned by a lookup stay valid until ClearCollisionPrimitiveTable, while models
 * receive copies they own themselves.
 */
#include "Source/collision/CollisionPrimitiveTable.h"

#include <cstdio>
#include <new>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionModel.h"
#include "base/IdTable.h"
#include "base/NameHash.h"

namespace {
constexpr uint32_t kEntries = 1024;

IdTable<CollisionBodyPrimitive*, kEntries> s_primitives;
uint32_t s_count = 0;
CollisionBodyPrimitive* s_owned[kEntries] = {};
}  // namespace

CollisionBodyPrimitive* FindCollisionPrimitive(uint32_t key) { return s_primitives.Find(key); }

CollisionBodyPrimitive* FindCollisionPrimitive(const char* name, int n) {
    char text[160];
    std::snprintf(text, sizeof text, "%.127s%d", name != nullptr ? name : "", n);
    return FindCollisionPrimitive(HashName(text));
}

bool AdoptCollisionPrimitive(uint32_t key, CollisionBodyPrimitive* body) {
    if (body == nullptr || !s_primitives.Insert(key, body)) {
        delete body;
        return false;
    }
    // Reached only after a successful insert, so the table's own limit also keeps s_count inside
    // s_owned.
    s_owned[s_count++] = body;
    return true;
}

uint32_t GetCollisionPrimitiveCount() { return s_count; }

void ClearCollisionPrimitiveTable() {
    // Lookups are emptied before the bodies die, so no key leads to a deleted body.
    s_primitives.Clear();
    while (s_count > 0) {
        delete s_owned[--s_count];
        s_owned[s_count] = nullptr;
    }
}

CollisionBodyPrimitive* CopyCollisionPrimitive(const CollisionBodyPrimitive& body) {
    auto* copy = new (std::nothrow)
        CollisionBodyPrimitive(body.GetNameHash(), body.GetStoredLocalMatrix(), body.GetBoneHash(), *body.GetPrimitive());
    if (copy != nullptr) copy->SetFlags(body.GetFlags());
    return copy;
}

int AddCollisionPrimitives(CollisionModel& model, const char* name) {
    int found = 0;
    for (int n = 0;; ++n) {
        const CollisionBodyPrimitive* body = FindCollisionPrimitive(name, n);
        // The first missing number ends the walk: with name0, name1 and name3 present, two are
        // found.
        if (body == nullptr) break;
        ++found;
        // A full model still lets the loop run on, because the result counts names, not copies
        // added.
        if (model.GetBodyCount() >= CollisionModel::kMaxBodies) continue;
        CollisionBodyPrimitive* copy = CopyCollisionPrimitive(*body);
        if (copy != nullptr && !model.AddBody(copy)) delete copy;
    }
    return found;
}
