// The physics hooks of a level: debris clusters and their managers.
//
//   CreateChunkClusterManager(); ... DestroyChunkClusterManager();
// (the collision manager itself: Source/collision/CollisionManager.h)
#pragma once

#include "Source/collision/CollisionManager.h"

void CreateChunkClusterManager();
void DestroyChunkClusterManager();
void ClearCollisionMeshTable();
// Empties the 1,024-entry collision-primitive table (CollisionModelTable.h).
void ClearCollisionPrimitiveTable();

class EntityCloth {
public:
    static void ResetPools();
    static void ReleaseObjects();
    static void ClearPools();
};
