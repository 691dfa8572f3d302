// Stand-in for the network layer's smoothing step until it is built: the smoothing step corrects nothing unless a
// test says so (its calls are counted), and the tree-grid active region is only recorded (the grid has none).
#include "Source/net/NetCollisionServices.h"

namespace {
bool s_smoothingCorrects = false;
int s_smoothCalls = 0;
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
