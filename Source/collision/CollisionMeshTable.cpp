// The level's collision-mesh table, keyed by mesh name hash.
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionMesh.h"
#include "base/IdTable.h"

namespace {
IdTable<CollisionMesh*, 1024> s_meshes;
uint32_t s_count = 0;
}  // namespace

CollisionMesh* FindCollisionMesh(uint32_t nameHash) { return s_meshes.Find(nameHash); }

bool AddCollisionMesh(CollisionMesh* mesh) {
    if (mesh == nullptr || s_count + 1 >= 1024) return false;
    if (!s_meshes.Insert(mesh->GetNameHash(), mesh)) return false;
    ++s_count;
    return true;
}

void ClearCollisionMeshTable() {
    s_meshes.Clear();
    s_count = 0;
}
