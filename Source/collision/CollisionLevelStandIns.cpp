// Stand-in for the physics hooks of a level (debris clusters, collision
// meshes, cloth) until that code is built: there is nothing to create or
// clear yet. The primitive table is cleared by CollisionModelTable.cpp.
#include "Source/collision/CollisionLevelServices.h"

void CreateChunkClusterManager() {}
void DestroyChunkClusterManager() {}
void ClearCollisionMeshTable() {}

void EntityCloth::ResetPools() {}
void EntityCloth::ReleaseObjects() {}
void EntityCloth::ClearPools() {}
