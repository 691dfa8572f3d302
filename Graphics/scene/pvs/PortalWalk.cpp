// The per-view portal walk: the view volume, the start sectors, the recursion
// through the sectors and the portal test.
#include <cmath>
#include <initializer_list>

#include "Graphics/scene/pvs/Manager.h"
#include "Graphics/scene/pvs/Portal.h"
#include "Graphics/scene/pvs/Sector.h"

namespace pvs {

namespace {

// Added to a portal's radius: with radius 2, an eye less than 5 units from the centre counts as
// near.
constexpr float kProximityReach = 3.0f;

// Hit of the segment s -> s + e with the plane n.p + d = 0 (the tolerances of the tracking).
bool SegmentHitsPlane(const Vector3& s, const Vector3& e, const ViewPlane& plane, Vector3* hit) {
    const float nd = Dot(plane.normal, e);
    // Rejects a segment nearly parallel to the plane before the division. For |nd| above 1 the
    // test cannot succeed, so the working limit is 2^-16.
    if (std::fabs(nd) <= std::ldexp(1.0f, -16) * std::fmax(std::fabs(nd), 1.0f)) return false;
    const float t = -(Dot(plane.normal, s) + plane.d) / nd;
    const float slack = std::ldexp(1.0f, -14) * std::fmax(std::fabs(t), 1.0f);
    if (!(t >= -slack && t <= 1.0f + slack)) return false;
    *hit = s + e * t;
    return true;
}

// Gives world up (0, 1, 0) made square to forward: a forward of (0, 0, -1) returns (0, 1, 0).
Vector3 Perpendicular(const Vector3& forward) {
    Vector3 across = Cross(Vector3{0.0f, 1.0f, 0.0f}, forward);
    // Straight up or down: any axis at right angles will do.
    if (D3DXVec3LengthSq(&across) < 1e-12f) across = Cross(Vector3{0.0f, 0.0f, 1.0f}, forward);
    return Normalized(Cross(forward, Normalized(across)));
}

}  // namespace

void ViewVolume::Build(const Vector3& position, const Matrix4& world) {
    eye = position;
    Vector3 f;
    // The camera looks along its local negative z. TransformNormal leaves out the matrix's
    // translation, which suits a direction.
    const Vector3 back{0.0f, 0.0f, -1.0f};
    D3DXVec3TransformNormal(&f, &back, &world);
    forward = Normalized(f);
    up = Perpendicular(forward);
    side = Normalized(Cross(up, forward));
    // The planes depend on the axes just set, so they are marked stale and built again when a
    // polygon test first needs them.
    planesValid = 0;
}

// Normals point inwards, so n.p + d is positive inside. With the eye at the origin looking down
// -z, the near plane has d = -0.1 and a point at z = -5 scores 4.9. The four side planes pass
// through the eye. Half width and far distance are equal, which gives 45 degrees to either side.
void ViewVolume::BuildPlanes() {
    planes[0] = {forward, -(Dot(forward, eye) + nearDistance)};
    planes[1] = {-forward, Dot(forward, eye) + farDistance};
    const Vector3 f = forward * farDistance, s = side * halfWidth, u = up * halfHeight;
    const Vector3 corners[4] = {f + s + u, f - s + u, f - s - u, f + s - u};
    for (int i = 0; i < 4; ++i) {
        Vector3 n = Normalized(Cross(corners[i], corners[(i + 1) % 4]));
        if (Dot(n, forward) < 0.0f) n = -n;
        planes[2 + i] = {n, -Dot(n, eye)};
    }
    planesValid = 1;
}

bool ViewVolume::Inside(const Vector3& p, float margin) const {
    for (const ViewPlane& plane : planes)
        if (!(Dot(plane.normal, p) + margin > -plane.d)) return false;
    return true;
}

// Goes from cheap to costly: the sphere against the planes, then vertices inside, then edges
// crossing a plane within the volume, and last the volume's own corner rays.
bool ViewVolume::IntersectsPolygon(const Portal& portal) {
    if (planesValid == 0) BuildPlanes();
    const Vector4& sphere = portal.GetSphere();
    const Vector3 c{sphere.x, sphere.y, sphere.z};
    bool allInside = true;
    for (const ViewPlane& plane : planes) {
        const float distance = Dot(plane.normal, c) + plane.d;
        if (distance < -sphere.w) return false;
        if (!(distance > sphere.w)) allInside = false;
    }
    if (allInside) return true;
    const util::Array<Vector3>& v = portal.GetVertices();
    const int n = v.Count();
    for (int i = 0; i < n; ++i)
        if (Inside(v[i], 0.0f)) return true;
    for (int i = 0; i < n; ++i) {
        const Vector3 a = v[i], edge = v[(i + 1) % n] - a;
        for (const ViewPlane& plane : planes) {
            Vector3 hit;
            // The hit lies on one of the planes, where the strict test would fail or depend on
            // rounding, hence the small margin.
            if (SegmentHitsPlane(a, edge, plane, &hit) && Inside(hit, 1e-4f)) return true;
        }
    }
    // Catches a polygon so large that it covers the view: no vertex is inside and no edge enters,
    // but the corner rays pass through it.
    const Vector3 f = forward * farDistance, s = side * halfWidth, u = up * halfHeight;
    for (const Vector3& corner : {f + s + u, f - s + u, f - s - u, f + s - u})
        if (portal.SegmentPasses(eye, corner)) return true;
    return false;
}

void Manager::Walk(ICamera* camera) {
    ClipBox clip;
    ViewVolume view;
    Vector3 position;
    Matrix4 world;
    camera->GetPosition(&position);
    camera->GetWorldMatrix(&world);
    view.Build(position, world);

    Vector4 a{position.x, position.y, position.z, 4.0f};
    if (const IDisplayable* d = camera->GetCameraDisplayable()) d->GetBoundingSphere(&a);
    const Vector4 b{a.x, a.y, a.z, 0.0f};
    const Vector3 centre{a.x, a.y, a.z};
    startSectors_.Clear();
    // Entry i belongs to sector i. New entries read as zero, and a lastDistance of 0 can never
    // pass the skip test below, so a new sector is measured at once.
    cache_.Resize(sectors_.Count(), false);
    bool straddle = false;
    for (int i = 0; i < sectors_.Count() && i < cache_.Count(); ++i) {
        SectorCacheEntry& e = cache_[i];
        const Vector3 moved = centre - e.lastPosition;
        // lastDistance is the gap left between the two spheres. With a gap of 10, a radius of 4
        // and a move of 6, 36 + 16 < 100 skips the sector, as the camera cannot have reached it.
        // The entry stays as it was, so moves are measured from the last real test.
        if (D3DXVec3LengthSq(&moved) + a.w * a.w < e.lastDistance * e.lastDistance) continue;
        if (e.sector == nullptr) e.sector = sectors_[i];
        const Vector4 s = e.sector->GetBoundingSphere();
        const Vector3 offset = centre - Vector3{s.x, s.y, s.z};
        float d = D3DXVec3Length(&offset) - a.w - s.w;
        if (d <= 0.0f) {
            d = 0.0f;
            if (e.sector->Contains(a)) {
                startSectors_.Push(e.sector);
                // The camera's sphere reaches the sector but its centre does not lie there, so the
                // walk must also start outside.
                if (!e.sector->Contains(b)) straddle = true;
            }
        }
        e.lastDistance = d;
        e.lastPosition = centre;
    }
    if (straddle || startSectors_.Count() == 0) startSectors_.Push(&outside_);
    const int frame = GetFrame();
    for (Sector* s : startSectors_) s->WalkFrom(camera, &clip, &view, frame);
}

// Stamps the sector's members on the first visit, then recurses through the portals that pass.
// inPath_ stops loops, yet is cleared on return, so a sector can be entered again by another route
// whose clip box shows other portals.
void Sector::WalkFrom(ICamera* camera, ClipBox* clip, ViewVolume* view, int frame) {
    if (visited_ == 0) {
        for (auto* n = dynamics_.Head(); n != nullptr; n = n->next)
            if (!n->item->IsVisible(frame)) n->item->SetVisibleFrame(frame);
        for (IDisplayable* d : statics_)
            if (d != nullptr && !d->IsVisible(frame)) d->SetVisibleFrame(frame);
    }
    visited_ = 1;
    inPath_ = 1;
    for (Portal* p : portals_) {
        if (p == nullptr) continue;
        Sector* beyond = p->Beyond(this);
        if (beyond == nullptr || beyond->inPath_ != 0) continue;
        // Test narrows the box it is given. The copy keeps one portal's narrowing away from its
        // siblings and from the other start sectors.
        ClipBox narrowed = *clip;
        if (p->Test(camera, &narrowed, view, this)) beyond->WalkFrom(camera, &narrowed, view, frame);
    }
    inPath_ = 0;
}

bool Portal::Test(ICamera* camera, ClipBox* clip, ViewVolume* view, Sector* from) {
    if (rejected_ != 0 || closed_ != 0) return false;
    const int n = vertices_.Count();
    if (n < 3 || n > kMaxVertices) return false;
    Vector3 eye;
    camera->GetPosition(&eye);
    const Vector3 centre{sphere_.x, sphere_.y, sphere_.z};
    const Vector3 dir = Normalized(centre - eye);
    const Manager* m = PeekManager();
    const Sector* outside = m != nullptr ? const_cast<Manager*>(m)->GetDefaultSector() : nullptr;
    const bool outer = sectorA_ == outside || sectorB_ == outside;
    // normal_ points from A to B, so after this facing points out of the sector the walk is
    // leaving.
    const Vector3 facing = from == sectorA_ ? normal_ : -normal_;
    const VisSwitches& sw = GetVisSwitches();
    const Vector3 toCamera = eye - centre;
    // A portal this close passes with the clip box unchanged, ahead of the facing and projection
    // tests.
    if (sw.proximityTest != 0 && D3DXVec3Length(&toCamera) - kProximityReach - sphere_.w < 0.0f) {
        state_ = 2;
        return true;
    }
    // Does not set rejected_, because the answer depends on the side the walk comes from; the
    // volume test below does not, so its failure is remembered until ClearWalkState.
    if (!outer && sw.backFaceCull != 0 && D3DXVec3LengthSq(&facing) > 0.1f && Dot(facing, dir) < 0.0f) return false;
    if (!view->IntersectsPolygon(*this)) {
        rejected_ = 1;
        state_ = 0;
        return false;
    }
    Matrix4 viewMatrix;
    camera->GetViewMatrix(&viewMatrix);
    Vector3 lo{1e21f, 1e21f, 1e21f}, hi{-1e21f, -1e21f, -1e21f};
    for (int i = 0; i < n; ++i) {
        const Vector3 v = Transform(vertices_[i], viewMatrix);
        // View space looks down -z, so a vertex at (2, 1, -4) lands on (0.5, 0.25). One at or
        // behind the eye gets a tiny depth, which throws it far out and widens the box.
        const float depth = std::fmax(-v.z, 1e-7f);
        const Vector3 p{v.x / depth, v.y / depth, 1.0f};
        D3DXVec3Minimize(&lo, &lo, &p);
        D3DXVec3Maximize(&hi, &hi, &p);
    }
    // Every projected point has z = 1. Setting the lower bounds to 0 makes the z extent 1;
    // otherwise it would be 0 and the product below would fail every portal.
    lo.z = 0.0f;
    clip->min.z = 0.0f;
    D3DXVec3Maximize(&clip->min, &clip->min, &lo);
    D3DXVec3Minimize(&clip->max, &clip->max, &hi);
    // Clamped before multiplying, since two negative extents such as -0.2 and -0.3 would give a
    // positive area for boxes that do not overlap.
    const float w = std::fmax(clip->max.x - clip->min.x, 0.0f);
    const float h = std::fmax(clip->max.y - clip->min.y, 0.0f);
    const float z = std::fmax(clip->max.z - clip->min.z, 0.0f);
    state_ = w * h * z > 0.0f ? 1 : 0;
    return state_ == 1;
}

}  // namespace pvs
