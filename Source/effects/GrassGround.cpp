#include "Source/effects/GrassGround.h"

#include <algorithm>
#include <cmath>

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/collision/CollisionTerrain.h"
#include "Source/effects/GrassPatchClass.h"
#include "Source/effects/PatchPlacement.h"

namespace {

// A placement this near the ground (above or below) stands on it.
constexpr float kGroundReach = 2.0f;
// GetTerrainHeight's answer inside a cut.
constexpr float kCutHeight = -300.0f;
// Buildings and other placed solids; neither the terrain nor units.
constexpr uint32_t kBuildingMask = COLLISION_CLASS_STATIC | COLLISION_CLASS_ANIMATED;

bool InCut(float h) { return h <= kCutHeight + 1.0f; }

}  // namespace

Matrix4 GrassGroundPlacement(const Vector3& halfExtents, const Matrix4& placement) {
    Vector3 at = placement.Row(3);
    Matrix4 m = UprightPlacement(placement.Row(1), 1.0f, at);
    if (!IsTerrainPresent()) return m;
    const float h = GetTerrainHeight(at.x, at.z);
    if (InCut(h) || !(std::fabs(at.y - h) <= kGroundReach)) return m;
    // The slope between the ground under opposite edges (the centre's height where an edge lies in a cut).
    const float ex = std::max(halfExtents.x, 0.5f), ez = std::max(halfExtents.z, 0.5f);
    auto ground = [&](float dx, float dz) {
        const float g = GetTerrainHeight(at.x + dx, at.z + dz);
        return InCut(g) ? h : g;
    };
    const float sx = (ground(ex, 0.0f) - ground(-ex, 0.0f)) / (2.0f * ex);
    const float sz = (ground(0.0f, ez) - ground(0.0f, -ez)) / (2.0f * ez);
    at.y = h;
    m = Matrix4::Identity();
    m.Row(0) = Vector3(1.0f, sx, 0.0f);
    m.Row(2) = Vector3(0.0f, sz, 1.0f);
    m.Row(3) = at;
    m._14 = m._24 = m._34 = 0.0f;
    m._44 = 1.0f;
    return m;
}

int GrassBladesClearOfBuildings(const GrassBlade* blades, int count, const Matrix4& world, uint32_t* kept) {
    const Vector3 up = world.Row(1);
    const float upLength = std::sqrt(Dot(up, up));
    const Vector3 down = upLength > 0.0f ? up * (-1.0f / upLength) : Vector3(0.0f, -1.0f, 0.0f);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const GrassBlade& b = blades[i];
        // From a little over the tip down to a little under the base.
        const float reach = std::max(b.height, b.width) * std::max(upLength, 1.0f) + 0.05f;
        const Vector3 tip = Transform(b.position, world) - down * reach;
        const float length = reach + 0.1f;
        if (CollisionRayCast(tip, down, length, nullptr, nullptr, nullptr, 0, kBuildingMask, false) < 1.0f) continue;
        kept[n++] = static_cast<uint32_t>(i);
    }
    return n;
}
