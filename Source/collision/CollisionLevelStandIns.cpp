// Stand-in (weak definitions) for the collision manager and the physics hooks of a level until that code lands; its own definitions replace these.
#include "Source/collision/CollisionLevelStandIns.h"

__attribute__((weak)) bool DestroyCollisionManager() { return false; }
__attribute__((weak)) void CreateChunkClusterManager() {}
__attribute__((weak)) void DestroyChunkClusterManager() {}
__attribute__((weak)) void ClearCollisionMeshTable() {}
__attribute__((weak)) void ClearCollisionPrimitiveTable() {}

__attribute__((weak)) void EntityCloth::ResetPools() {}
__attribute__((weak)) void EntityCloth::ReleaseObjects() {}
__attribute__((weak)) void EntityCloth::ClearPools() {}
