// The network layer's collision-side tests: whether a client view is active.
//
//   SetNetClientViewActive(true);   // what NetBeginClientView will set
#pragma once

class ChunkCluster;
class GameObject;

// The client-side view of a listening host is selected.
bool IsNetClientViewActive();
void SetNetClientViewActive(bool active);
// True when this machine must not simulate the object this frame.
bool NetSkipObjectUpdate(GameObject* object, float timeStep);
// Host of a network game: sends a new debris cluster and its pieces to the clients.
void NetAnnounceDebris(const ChunkCluster* cluster);
int GetNetAnnouncedDebrisCount();
