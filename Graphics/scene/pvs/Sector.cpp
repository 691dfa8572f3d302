/*
 * Keeps the member lists of one prism-shaped cell and answers geometric questions about it.
 * Membership has two sides, the sector's list and the pointer each displayable holds to its
 * sector, and adding or removing a member updates both. Contains narrows a sphere down by height,
 * then outline, then edges. FindNeighbour follows a moving sphere through a portal into the next
 * sector and also reports how far the nearest portal is.
 */
#include "Graphics/scene/pvs/Sector.h"

#include <cmath>
#include <initializer_list>

#include "Graphics/scene/pvs/Displayable.h"
#include "Graphics/scene/pvs/Portal.h"
#include "Graphics/scene/pvs/SubAllocator.h"
#include "base/MemHeap.h"

namespace pvs {

namespace {

// Whether the segments p0-p1 and q0-q1 cross, both parameters in [0, 1).
bool SegmentsCross(float px, float py, float rx, float ry, float qx, float qy, float sx, float sy) {
    // Solves p + t r = q + u s with cross products. A zero denominator means parallel segments,
    // which count as not crossing even where they overlap.
    const float denom = rx * sy - ry * sx;
    if (denom == 0.0f) return false;
    const float dx = qx - px, dy = qy - py;
    const float t = (dx * sy - dy * sx) / denom;
    const float u = (dx * ry - dy * rx) / denom;
    // Leaving out 1 gives a corner shared by two polygon edges to just one of them, since the end
    // of one edge is the start of the next.
    return t >= 0.0f && t < 1.0f && u >= 0.0f && u < 1.0f;
}

// Whether the circle of radius r around (x, y) reaches the segment a-b.
bool CircleTouchesSegment(float x, float y, float r, const SectorPoint& a, const SectorPoint& b) {
    const float ex = b.u - a.u, ey = b.v - a.v;
    const float len2 = ex * ex + ey * ey;
    // An edge of zero length takes t = 0 and is tested as the point a.
    float t = len2 > 0.0f ? ((x - a.u) * ex + (y - a.v) * ey) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float cx = a.u + ex * t - x, cy = a.v + ey * t - y;
    return cx * cx + cy * cy <= r * r;
}

}  // namespace

bool PointInPolygon2D(float x, float y, const SectorPoint* points, int count) {
    if (count < 3) return false;
    int crossings = 0;
    for (int i = 0; i < count; ++i) {
        const SectorPoint& a = points[i];
        const SectorPoint& b = points[(i + 1) % count];
        if (SegmentsCross(x, y, 1e9f, 2e9f, a.u, a.v, b.u - a.u, b.v - a.v)) ++crossings;
    }
    // Odd means inside. In the square (0,0), (1,0), (1,1), (0,1) the ray from (0.5, 0.25) meets
    // only the top edge, at (0.875, 1), so the count is 1.
    return (crossings & 1) != 0;
}

bool SectorVolume::CopyTo(SectorVolume* out) const {
    if (out == nullptr || out == this) return out != nullptr;
    out->minHeight = minHeight;
    out->maxHeight = maxHeight;
    out->uAxis = uAxis;
    out->vAxis = vAxis;
    out->nAxis = nAxis;
    out->points.Clear();
    // Room for all points is requested before the first push, and never less than the capacity out
    // already has.
    if (!out->points.Reserve(points.Count() > out->points.Capacity() ? points.Count() : out->points.Capacity()))
        return false;
    for (const SectorPoint& p : points) out->points.Push(p);
    return true;
}

Sector::Sector() : dynamics_(&util::GetNodeAllocator()) {}

Sector::~Sector() { DropMembers(); }

bool Sector::AddDynamic(IDisplayable* d) {
    if (d == nullptr || !d->IsVisibilityManaged()) return false;
    // The sector pointer is set only once a node holds d, so on failure d keeps the pointer it
    // had.
    if (!dynamics_.Append(d)) return false;
    d->SetSector(this);
    return true;
}

void Sector::RemoveDynamic(IDisplayable* d) {
    if (d == nullptr) return;
    dynamics_.RemoveAll(d);
    d->SetSector(nullptr);
}

bool Sector::AddStatic(IDisplayable* d) {
    if (d == nullptr || !d->IsVisibilityManaged()) return false;
    // This also runs when the old sector is this one, so adding d again leaves a single live
    // entry. If the push below fails, d is left without a sector.
    if (Sector* old = d->GetSector()) old->Forget(d);
    if (!statics_.Push(d)) return false;
    d->SetSector(this);
    return true;
}

void Sector::RemoveStatic(IDisplayable* d) {
    if (d == nullptr) return;
    for (IDisplayable*& s : statics_)
        if (s == d) {
            // The slot stays in place as null, so whoever walks the statics has to skip nulls.
            s = nullptr;
            break;
        }
    d->SetSector(nullptr);
}

bool Sector::AddPortal(Portal* portal) { return portal != nullptr && portals_.Push(portal); }

void Sector::Forget(IDisplayable* d) {
    if (d == nullptr) return;
    dynamics_.RemoveAll(d);
    for (IDisplayable*& s : statics_)
        if (s == d) s = nullptr;
    if (d->GetSector() == this) d->SetSector(nullptr);
}

void Sector::DropMembers() {
    // The pointers are cleared before Clear, which hands the nodes back to the allocator.
    for (auto* n = dynamics_.Head(); n != nullptr; n = n->next)
        if (n->item != nullptr && n->item->GetSector() == this) n->item->SetSector(nullptr);
    dynamics_.Clear();
    for (IDisplayable*& s : statics_) {
        if (s != nullptr && s->GetSector() == this) s->SetSector(nullptr);
        s = nullptr;
    }
    statics_.Clear();
}

void Sector::DropMembersIn(const void* begin, const void* end) {
    for (auto* n = dynamics_.Head(); n != nullptr;) {
        auto* next = n->next;
        // Unlike DropMembers this calls no SetSector, because the object's memory is already gone.
        if (LiesInSpan(n->item, begin, end)) dynamics_.RemoveAll(n->item);
        n = next;
    }
    for (IDisplayable*& s : statics_)
        if (LiesInSpan(s, begin, end)) s = nullptr;
}

bool Sector::HoldsStorageIn(const void* begin, const void* end) const {
    return LiesInSpan(portals_.begin(), begin, end) || LiesInSpan(statics_.begin(), begin, end) ||
           LiesInSpan(objectNames_.begin(), begin, end) || LiesInSpan(volume_.points.begin(), begin, end);
}

bool Sector::Contains(const Vector4& sphere) const {
    const Vector3 c{sphere.x, sphere.y, sphere.z};
    const float r = sphere.w;
    const float h = Dot(volume_.nAxis, c);
    // The height range is widened by r: with heights 0 to 3, a sphere of radius 1 at height 3.5
    // reaches down to 2.5 and passes.
    if (volume_.minHeight > h + r || h - r > volume_.maxHeight) return false;
    const int n = volume_.points.Count();
    if (n == 0) return false;
    const float u = Dot(volume_.uAxis, c), v = Dot(volume_.vAxis, c);
    const SectorPoint* p = volume_.points.begin();
    if (PointInPolygon2D(u, v, p, n)) return true;
    for (int i = 0; i < n; ++i)
        if (CircleTouchesSegment(u, v, r, p[i], p[(i + 1) % n])) return true;
    return false;
}

Vector4 Sector::GetBoundingSphere() {
    // Once computed, the sphere is returned without another look at the volume, so the volume has
    // to be filled before the first call.
    if (sphereValid_ != 0) return sphere_;
    const int n = volume_.points.Count();
    auto corner = [&](int i, float h) {
        const SectorPoint& p = volume_.points[i];
        return volume_.uAxis * p.u + volume_.vAxis * p.v + volume_.nAxis * h;
    };
    Vector3 centre;
    for (int i = 0; i < n; ++i) centre += corner(i, volume_.minHeight) + corner(i, volume_.maxHeight);
    if (n > 0) centre /= static_cast<float>(2 * n);
    float radius = 0.0f;
    for (int i = 0; i < n; ++i)
        for (float h : {volume_.minHeight, volume_.maxHeight}) {
            const Vector3 d = corner(i, h) - centre;
            radius = std::fmax(radius, D3DXVec3Length(&d));
        }
    sphere_ = {centre.x, centre.y, centre.z, radius};
    sphereValid_ = 1;
    return sphere_;
}

Sector* Sector::FindNeighbour(const Vector4& sphere, const Vector3& lastPosition, float* slack) {
    const Vector3 c{sphere.x, sphere.y, sphere.z};
    *slack = 1e21f;
    for (Portal* portal : portals_) {
        if (portal == nullptr) continue;
        const Vector4& ps = portal->GetSphere();
        const Vector3 offset = c - Vector3{ps.x, ps.y, ps.z};
        // The gap between the two spheres, negative when they overlap. Centres 5 apart with radii
        // 1 and 2 give 2.
        const float d = D3DXVec3Length(&offset) - sphere.w - ps.w;
        *slack = std::fmin(*slack, std::fmax(d, 0.0f));
        if (d <= std::ldexp(1.0f, -20) * std::fmax(std::fabs(d), 1.0f) &&
            portal->SegmentPasses(lastPosition, c - lastPosition)) {
            Sector* other = portal->Beyond(this);
            // Returning here leaves *slack covering only the portals looked at so far.
            return other != nullptr ? other : this;
        }
    }
    return this;
}

}  // namespace pvs
