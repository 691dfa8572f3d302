// The physics hooks of a level: debris clusters and their managers.
//
//   CreateChunkClusterManager(); ... DestroyChunkClusterManager();
// (the collision manager itself: Source/collision/CollisionManager.h)
#pragma once

#include <cstdint>

#include "Source/collision/CollisionManager.h"

void CreateChunkClusterManager();
void DestroyChunkClusterManager();
void ClearCollisionMeshTable();
// Empties the 1,024-entry collision-primitive table (CollisionPrimitiveTable.h)
// and deletes its bodies; ClearCollisionMeshTable deletes the meshes read.
void ClearCollisionPrimitiveTable();

class EntityCloth {
public:
    static void ResetPools();
    static void ReleaseObjects();
    static void ClearPools();
    // The mission's cloth memory budgets (bytes) and the cloth switch.
    static void SetMemoryBudget(uint32_t first, uint32_t second);
    static void SetEnabled(bool enabled);
    static uint32_t GetMemoryBudget(int which);   // 0: first, 1: second
    static bool IsEnabled();
};
