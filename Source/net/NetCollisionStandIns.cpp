// Stand-in for the network layer's tree-grid active region until the grid has one: the region is only recorded.
#include "Source/net/NetCollisionServices.h"

namespace {
bool s_regionMarked = false;
Vector3 s_regionCentre;
float s_regionRadius = 0.0f;
}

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
