/*
 * Derives a portal's sphere and normal from its vertices and tests segments against its polygon.
 * Finalize needs the vertices and both sectors in place, since the sectors' centres decide which
 * way the normal points.
 */
#include "Graphics/scene/pvs/Portal.h"

#include <cmath>

#include "Graphics/scene/pvs/Manager.h"
#include "Graphics/scene/pvs/Sector.h"

namespace pvs {

namespace {

// Slanted against all three axes, so crossing it with the normal of an axis-aligned wall or floor
// gives a usable in-plane direction.
const Vector3 kPlaneHint = Normalized(Vector3{0.353234f, 1.2242f, 0.98245f});

}  // namespace

void Portal::Finalize() {
    const int n = vertices_.Count();
    Vector3 centre;
    for (const Vector3& v : vertices_) centre += v;
    if (n > 0) centre /= static_cast<float>(n);
    float radius = 0.0f;
    for (const Vector3& v : vertices_) {
        const Vector3 d = v - centre;
        radius = std::fmax(radius, D3DXVec3Length(&d));
    }
    sphere_ = {centre.x, centre.y, centre.z, radius};
    normal_ = n >= 3 ? Normalized(Cross(vertices_[1] - vertices_[0], vertices_[n - 1] - vertices_[0])) : Vector3{};
    Manager* m = PeekManager();
    const Sector* outside = m != nullptr ? m->GetDefaultSector() : nullptr;
    auto sideCentre = [&](Sector* s) {
        // A missing or outside sector has no useful centre, so the portal's own centre stands in.
        if (s == nullptr || s == outside) return centre;
        const Vector4 b = s->GetBoundingSphere();
        return Vector3{b.x, b.y, b.z};
    };
    const Vector3 across = Normalized(sideCentre(sectorB_) - sideCentre(sectorA_));
    // With A centred at x = 0 and B at x = 10, across is (1, 0, 0), and a normal of (-1, 0, 0) is
    // flipped.
    if (Dot(normal_, across) <= 0.0f) normal_ = -normal_;
}

bool Portal::SegmentPasses(const Vector3& s, const Vector3& d) const {
    const int n = vertices_.Count();
    if (n < 3 || n > kMaxVertices) return false;
    const Vector3 normal = Normalized(Cross(vertices_[1] - vertices_[0], vertices_[2] - vertices_[0]));
    const float nd = Dot(normal, d);
    if (std::fabs(nd) <= std::ldexp(1.0f, -16) * std::fmax(std::fabs(nd), 1.0f)) return false;
    const float t = Dot(normal, vertices_[0] - s) / nd;
    const float slack = std::ldexp(1.0f, -14) * std::fmax(std::fabs(t), 1.0f);
    if (!(t >= -slack && t <= 1.0f + slack)) return false;
    const Vector3 hit = s + d * t;
    const Vector3 u = Normalized(Cross(normal, kPlaneHint));
    const Vector3 w = Normalized(Cross(normal, u));
    SectorPoint flat[kMaxVertices];
    // Hit and vertices go through the same two in-plane axes, which reduces the question to a 2D
    // one.
    for (int i = 0; i < n; ++i) flat[i] = {-Dot(u, vertices_[i]), Dot(w, vertices_[i])};
    return PointInPolygon2D(-Dot(u, hit), Dot(w, hit), flat, n);
}

}  // namespace pvs
