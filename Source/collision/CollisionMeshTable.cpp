// The level's collision-mesh table, keyed by mesh name hash, and the meshes
// it owns (those the "coll" reader made).
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionMesh.h"
#include "base/IdTable.h"

namespace {
constexpr uint32_t kEntries = 1024;

// The table itself refuses (with a warning) the insert that would fill its last empty slot.
IdTable<CollisionMesh*, kEntries> s_meshes;
uint32_t s_count = 0;
CollisionMesh* s_owned[kEntries] = {};
uint32_t s_ownedCount = 0;
}  // namespace

CollisionMesh* FindCollisionMesh(uint32_t nameHash) { return s_meshes.Find(nameHash); }

bool AddCollisionMesh(CollisionMesh* mesh) {
    if (mesh == nullptr || !s_meshes.Insert(mesh->GetNameHash(), mesh)) return false;
    ++s_count;
    return true;
}

bool AdoptCollisionMesh(CollisionMesh* mesh) {
    if (!AddCollisionMesh(mesh)) {
        delete mesh;
        return false;
    }
    s_owned[s_ownedCount++] = mesh;
    return true;
}

uint32_t GetCollisionMeshCount() { return s_count; }

void ClearCollisionMeshTable() {
    s_meshes.Clear();
    s_count = 0;
    while (s_ownedCount > 0) {
        delete s_owned[--s_ownedCount];
        s_owned[s_ownedCount] = nullptr;
    }
}
