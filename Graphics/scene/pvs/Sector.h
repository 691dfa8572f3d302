// pvs::Sector: one convex cell of a level, an upright prism (SectorVolume)
// with the portals that touch it, its moving members (a list of nodes from the
// node allocator) and its static members (an array; removed entries become
// null). The manager creates and owns sectors; the level's "port" reader
// fills them.
//
//   pvs::Sector* s = pvs::GetManager()->CreateSector();
//   s->GetVolume()->SetHeights(0, 3); s->GetVolume()->AddPoint(0, 0); ...
//   s->AddStatic(&prop);                 // prop visibility-managed
//   if (s->Contains(sphere)) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/pvs/GrowArray.h"
#include "Graphics/scene/pvs/SLList.h"
#include "platform/d3d9/D3DXMath.h"

namespace pvs {

class IDisplayable;
class Portal;
struct ViewVolume;
struct ClipBox;
class ICamera;

struct SectorPoint {
    float u = 0.0f;
    float v = 0.0f;
};

// A polygon in (u, v) swept along N between two heights: (u, v) at height h
// is the world point U u + V v + N h.
struct SectorVolume {
    static constexpr int kMaxPoints = 128;

    util::Array<SectorPoint> points;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    Vector3 uAxis{1.0f, 0.0f, 0.0f};
    Vector3 vAxis{0.0f, 0.0f, 1.0f};
    Vector3 nAxis{0.0f, 1.0f, 0.0f};

    bool AddPoint(float u, float v) { return points.Push({u, v}); }
    void SetHeights(float minimum, float maximum) {
        minHeight = minimum;
        maxHeight = maximum;
    }
    // Copies everything; false (points left empty) when storage is unavailable.
    bool CopyTo(SectorVolume* out) const;
};

class Sector {
public:
    Sector();
    virtual ~Sector();
    Sector(const Sector&) = delete;
    Sector& operator=(const Sector&) = delete;

    // Only visibility-managed displayables; false when not added.
    virtual bool AddDynamic(IDisplayable* d);
    virtual void RemoveDynamic(IDisplayable* d);
    // Takes d out of the sector it was in first.
    virtual bool AddStatic(IDisplayable* d);
    virtual void RemoveStatic(IDisplayable* d);
    virtual util::Array<uint32_t>* GetObjectNames() { return &objectNames_; }
    virtual bool AddPortal(Portal* portal);
    virtual void CopyVolume(SectorVolume* out) const { volume_.CopyTo(out); }
    virtual SectorVolume* GetVolume() { return &volume_; }

    bool Contains(const Vector4& sphere) const;
    // Centre and radius of the prism's corners, computed on first request.
    Vector4 GetBoundingSphere();
    // The sector beyond the portal the moving sphere passed through (this one
    // when none); *slack becomes the distance to the nearest portal sphere.
    Sector* FindNeighbour(const Vector4& sphere, const Vector3& lastPosition, float* slack);
    // Removes d wherever it is held (moving or static), clearing its sector.
    void Forget(IDisplayable* d);
    // Clears the sector pointer of every member and forgets them.
    void DropMembers();
    // Members inside [begin, end) leave (their heap is gone).
    void DropMembersIn(const void* begin, const void* end);
    // True when an array of the sector keeps its storage inside [begin, end).
    bool HoldsStorageIn(const void* begin, const void* end) const;

    // The walk (portal visibility).
    void WalkFrom(ICamera* camera, ClipBox* clip, ViewVolume* view, int frame);
    void ClearWalkState() { visited_ = inPath_ = 0; }
    bool Visited() const { return visited_ != 0; }

    const util::Array<Portal*>& Portals() const { return portals_; }
    const util::SLList<IDisplayable*>& Dynamics() const { return dynamics_; }
    const util::Array<IDisplayable*>& Statics() const { return statics_; }

private:
    uint8_t visited_ = 0;
    uint8_t inPath_ = 0;
    uint8_t sphereValid_ = 0;
    util::Array<Portal*> portals_;
    util::SLList<IDisplayable*> dynamics_;
    util::Array<IDisplayable*> statics_;
    util::Array<uint32_t> objectNames_;
    SectorVolume volume_;
    Vector4 sphere_;
};

// Whether (x, y) lies inside the polygon (a ray cast towards (x + 1e9, y + 2e9)).
bool PointInPolygon2D(float x, float y, const SectorPoint* points, int count);

}  // namespace pvs
