// Stand-in for the network layer's collision-side tests until networking is built.
#include "Source/net/NetCollisionServices.h"

namespace {
bool s_clientView = false;
int s_debrisAnnounced = 0;
}

bool IsNetClientViewActive() { return s_clientView; }
void SetNetClientViewActive(bool active) { s_clientView = active; }
bool NetSkipObjectUpdate(GameObject*, float) { return false; }
// Nothing is sent yet; the announcements are counted.
void NetAnnounceDebris(const ChunkCluster* cluster) {
    if (cluster != nullptr) ++s_debrisAnnounced;
}
int GetNetAnnouncedDebrisCount() { return s_debrisAnnounced; }
