// Stand-in for the level boundary until the world's boundary paths are built: no boundary (nothing is outside)
// unless a box was set.
#include "Source/world/LevelBoundary.h"

namespace {
bool s_hasBox = false;
Vector3 s_min, s_max;
}  // namespace

bool LevelBoundary::IsOutside(const Vector3& p) {
    if (!s_hasBox) return false;
    return p.x < s_min.x || p.y < s_min.y || p.z < s_min.z || p.x > s_max.x || p.y > s_max.y || p.z > s_max.z;
}

void LevelBoundary::SetBox(const Vector3& minimum, const Vector3& maximum) {
    s_hasBox = true;
    s_min = minimum;
    s_max = maximum;
}

void LevelBoundary::Clear() { s_hasBox = false; }
