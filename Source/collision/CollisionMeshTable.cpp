// The level's collision-mesh table, keyed by mesh name hash.
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionMesh.h"
#include "base/IdTable.h"

namespace {
// The table itself refuses the insert that would fill its last empty slot.
IdTable<CollisionMesh*, 1024> s_meshes;
}  // namespace

CollisionMesh* FindCollisionMesh(uint32_t nameHash) { return s_meshes.Find(nameHash); }

bool AddCollisionMesh(CollisionMesh* mesh) { return mesh != nullptr && s_meshes.Insert(mesh->GetNameHash(), mesh); }

void ClearCollisionMeshTable() { s_meshes.Clear(); }
