// The network layer's collision-side tests: whether a client view is active,
// whether an object is simulated here, the smoothing step after the collision pass.
//
//   if (NetSkipObjectUpdate(this, dt)) return;   // first call of a per-step update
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
// True when this machine must not simulate the object in this step: outside
// a network game never; on the host world only while late moves replay, for
// the objects not replayed; on a client by the object's kind, view slot and
// seats. A client's pure mirror steps once per catch-up segment, and then
// timeStep becomes the segment's length.
bool NetSkipObjectUpdate(GameObject* object, float& timeStep);
bool NetSkipObjectUpdate(GameObject* object, float&& timeStep);
// The network smoothing step of a replicated object after the collision pass:
// true when it corrected the object's render position, that is on a client
// for a replica with a net index whose drawn pose (GetDisplayMatrix, the
// record's shown pose) stands away from its simulated position; a host's own
// objects, and any object outside a network game, are drawn where they are.
bool NetSmoothObject(GameObject* object, float timeStep);
// The pose-history step of a replicated vehicle's per-tick update (its
// record step): true when the caller goes on with its display-side work for
// this step. Offline, or on a participant with one world, always true; on a
// client the object's record (by its net index) takes the world matrix, and
// the velocity when given (flyers and hovers); the 0.0001 s extra pass
// records nothing. Near and far are the class's distances (flyer and walker
// 10 and 100, Rollgard, Automek and hover 10 and 200).
bool NetRecordPose(GameObject* object, float timeStep, float nearDistance, float farDistance, const Vector3* velocity);
// The matrix a client shows a replicated vehicle at: its record's shown pose
// on a client for an object with a net index, else its own world matrix.
const Matrix4& NetShownPose(const GameObject* object);
// Calls of the smoothing step so far.
int GetNetSmoothCallCount();
// Host of a network game: the reliable events that rebuild a new debris cluster (kind 3) and
// re-create one piece come to rest (kind 4) on every client. `source` is the cluster's class
// record (an EntityGeometryClass); a cluster without an owner index sends nothing.
void SendChunkClusterEvent(const ChunkCluster* cluster);
void SendChunkEvent(const ChunkCluster* cluster, const void* source, int slot);
// The client's re-stepping marks the tree-grid cells within `radius` of
// `centre` as the active region for the frame's steps and ends it after them.
void NetMarkTreeGridActiveRegion(const Vector3& centre, float radius);
void NetEndTreeGridActiveRegion();
// The region marked now (false when none is).
bool GetNetTreeGridActiveRegion(Vector3* centre, float* radius);
