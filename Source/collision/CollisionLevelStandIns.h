// Stand-in (weak definitions) for the collision manager and the physics hooks of a level until that code lands; its own definitions replace these.
//
//   CreateCollisionManager(Vector3(-e, 0, -e), Vector3(e, 0, e)); ... DestroyCollisionManager();
#pragma once

#include "platform/D3DXMath.h"

// Creates the global collision manager for the world box when none exists.
void CreateCollisionManager(const Vector3& minCorner, const Vector3& maxCorner);
void DestroyCollisionManager();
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
