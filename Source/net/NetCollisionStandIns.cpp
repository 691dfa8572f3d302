// Stand-in for the network layer's smoothing step and debris announcements until they are built: the smoothing step
// corrects nothing unless a test says so (its calls are counted), debris announcements and rest events are counted,
// not sent, and the tree-grid active region is only recorded (the grid has none).
#include "Source/net/NetCollisionServices.h"

namespace {
bool s_smoothingCorrects = false;
int s_smoothCalls = 0;
int s_debrisAnnounced = 0;
int s_chunkEvents = 0;
bool s_regionMarked = false;
Vector3 s_regionCentre;
float s_regionRadius = 0.0f;
}

bool NetSmoothObject(GameObject* object, float) {
    if (object == nullptr) return false;
    ++s_smoothCalls;
    return s_smoothingCorrects;
}
void SetNetSmoothingCorrects(bool corrects) { s_smoothingCorrects = corrects; }
int GetNetSmoothCallCount() { return s_smoothCalls; }
// Nothing is sent yet; the announcements are counted.
void NetAnnounceDebris(const ChunkCluster* cluster) {
    if (cluster != nullptr) ++s_debrisAnnounced;
}
int GetNetAnnouncedDebrisCount() { return s_debrisAnnounced; }
// Nothing is sent yet; the rest events are counted.
void SendChunkEvent(const ChunkCluster* cluster, const void* source, int slot) {
    if (cluster != nullptr && source != nullptr && slot >= 0) ++s_chunkEvents;
}
int GetSentChunkEventCount() { return s_chunkEvents; }

void NetMarkTreeGridActiveRegion(const Vector3& centre, float radius) {
    s_regionMarked = true;
    s_regionCentre = centre;
    s_regionRadius = radius;
}
void NetEndTreeGridActiveRegion() { s_regionMarked = false; }
bool GetNetTreeGridActiveRegion(Vector3* centre, float* radius) {
    if (s_regionMarked) {
        if (centre != nullptr) *centre = s_regionCentre;
        if (radius != nullptr) *radius = s_regionRadius;
    }
    return s_regionMarked;
}
