// The network layer's collision-side tests: whether a client view is active,
// whether an object is simulated here, the smoothing step after the collision pass.
//
//   SetNetClientViewActive(true);   // what NetBeginClientView will set
//   NetMarkTreeGridActiveRegion(centre, 200.0f); ... NetEndTreeGridActiveRegion();
#pragma once

#include "platform/d3d9/D3DXMath.h"

class ChunkCluster;
class GameObject;

// The client-side view of a listening host is selected.
bool IsNetClientViewActive();
void SetNetClientViewActive(bool active);
// The replication list: replicable kinds join it when made (host world only) and leave it when deleted.
void NetRegisterObject(GameObject* object);
void NetUnregisterObject(GameObject* object);
// True when this machine must not simulate the object this frame.
bool NetSkipObjectUpdate(GameObject* object, float timeStep);
// The network smoothing step of a replicated object after the collision pass:
// true when it corrected the object's render position.
bool NetSmoothObject(GameObject* object, float timeStep);
// Test seam of the smoothing step and what it was asked.
void SetNetSmoothingCorrects(bool corrects);
int GetNetSmoothCallCount();
// Host of a network game: sends a new debris cluster and its pieces to the clients.
void NetAnnounceDebris(const ChunkCluster* cluster);
int GetNetAnnouncedDebrisCount();
// Host of a network game: a debris piece of the cluster came to rest (the
// chunk event of kind 4). `source` is the cluster's class record.
void SendChunkEvent(const ChunkCluster* cluster, const void* source, int slot);
int GetSentChunkEventCount();
// The client's re-stepping marks the tree-grid cells within `radius` of
// `centre` as the active region for the frame's steps and ends it after them.
void NetMarkTreeGridActiveRegion(const Vector3& centre, float radius);
void NetEndTreeGridActiveRegion();
// The region marked now (false when none is).
bool GetNetTreeGridActiveRegion(Vector3* centre, float* radius);
