// The physics hooks of a level: debris clusters and their managers, and what
// the collision manager asks of the ordnance it steps.
//
//   CreateChunkClusterManager(); ... DestroyChunkClusterManager();
// (the collision manager itself: Source/collision/CollisionManager.h)
#pragma once

#include <cstdint>

#include "Source/collision/CollisionManager.h"

void CreateChunkClusterManager();
void DestroyChunkClusterManager();
// The client world's debris manager of a session with two worlds (offline:
// made for a local game that keeps a host copy); destroyed with the primary.
void CreateSecondaryChunkClusterManager(bool offline);
void DestroySecondaryChunkClusterManager();
bool HasSecondaryChunkClusterManager(bool* offline);
// Which manager the debris calls reach; without a secondary, the primary.
void SelectSecondaryChunkClusterManager();
void SelectPrimaryChunkClusterManager();
void ClearCollisionMeshTable();
// Empties the 1,024-entry collision-primitive table (CollisionPrimitiveTable.h)
// and deletes its bodies; ClearCollisionMeshTable deletes the meshes read.
void ClearCollisionPrimitiveTable();

// The ordnance the collision manager's ordnance updater steps, answered by the
// weapons (Source/weapons/OrdnanceCollision.cpp): an ordnance's link of the
// manager's list, its collision step (false when it is finished) and the
// removal of a finished one.
KtlList<Ordnance>::Node& GetOrdnanceCollisionLink(Ordnance* ordnance);
bool StepOrdnanceCollision(Ordnance* ordnance);
void DestroyFinishedOrdnance(Ordnance* ordnance);
