// Stand-in (weak definitions) for the collision manager and the physics hooks of a level until that code lands; its own definitions replace these.
//
//   CreateChunkClusterManager(); ... DestroyChunkClusterManager();
// (the collision manager itself: Source/collision/CollisionManager.h; DestroyCollisionManager
// has a weak definition here until the collision code defines it)
#pragma once

#include "Source/collision/CollisionManager.h"

void CreateChunkClusterManager();
void DestroyChunkClusterManager();
void ClearCollisionMeshTable();
// The 1,024-entry collision-primitive table.
void ClearCollisionPrimitiveTable();

class EntityCloth {
public:
    static void ResetPools();
    static void ReleaseObjects();
    static void ClearPools();
};
