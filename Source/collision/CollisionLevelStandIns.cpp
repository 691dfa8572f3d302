// Stand-in for the physics hooks of a level (debris clusters, collision
// meshes and primitives, cloth) until that code is built: there is nothing
// to create or clear yet.
#include "Source/collision/CollisionLevelServices.h"

void CreateChunkClusterManager() {}
void DestroyChunkClusterManager() {}
void ClearCollisionMeshTable() {}
void ClearCollisionPrimitiveTable() {}

void EntityCloth::ResetPools() {}
void EntityCloth::ReleaseObjects() {}
void EntityCloth::ClearPools() {}
