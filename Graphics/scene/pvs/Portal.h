// pvs::Portal: a polygon joining two sectors (world-space vertices, their
// bounding sphere and a unit normal pointing from sector A towards sector B).
// The manager creates and owns portals; Finalize derives sphere and normal
// once the vertices are in place.
//
//   pvs::Portal* p = pvs::GetManager()->CreatePortal();
//   p->SetSectorA(a); p->SetSectorB(b);
//   p->GetVertices().Push(v0); ...; p->Finalize();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/pvs/GrowArray.h"
#include "platform/d3d9/D3DXMath.h"

namespace pvs {

class ICamera;
class Sector;
struct ViewVolume;

// The walk's clip rectangle on the plane one unit in front of the eye.
struct ClipBox {
    Vector3 min{-1.0f, -1.0f, 1.0f};
    Vector3 max{1.0f, 1.0f, 1.0f};
};

class Portal {
public:
    static constexpr int kMaxVertices = 128;

    Portal() = default;
    virtual ~Portal() = default;
    Portal(const Portal&) = delete;
    Portal& operator=(const Portal&) = delete;

    virtual void SetTwoWay(bool on) { twoWay_ = on ? 1 : 0; }
    virtual bool IsTwoWay() const { return twoWay_ != 0; }
    virtual Sector* GetSectorA() const { return sectorA_; }
    virtual Sector* GetSectorB() const { return sectorB_; }
    virtual void SetSectorA(Sector* s) { sectorA_ = s; }
    virtual void SetSectorB(Sector* s) { sectorB_ = s; }
    virtual util::Array<Vector3>& GetVertices() { return vertices_; }
    virtual const util::Array<Vector3>& GetVertices() const { return vertices_; }
    virtual void SetSectors(Sector* a, Sector* b) {
        sectorA_ = a;
        sectorB_ = b;
        twoWay_ = 1;
    }
    // Sphere and normal from the vertices (the normal towards sector B).
    virtual void Finalize();

    // Whether the segment from s to s + d passes through the polygon.
    bool SegmentPasses(const Vector3& s, const Vector3& d) const;
    // The portal seen from `from` by the walk; may narrow *clip.
    bool Test(ICamera* camera, ClipBox* clip, ViewVolume* view, Sector* from);
    void ClearWalkState() { rejected_ = 0; state_ = 0; }

    // A closed portal (a shut door) is never passed by the walk.
    void SetOpen(bool open) { closed_ = open ? 0 : 1; }
    bool IsOpen() const { return closed_ == 0; }

    const Vector4& GetSphere() const { return sphere_; }
    const Vector3& GetNormal() const { return normal_; }
    int GetState() const { return state_; }
    bool IsRejected() const { return rejected_ != 0; }
    // The sector on the other side of `from`.
    Sector* Beyond(const Sector* from) const { return sectorA_ == from ? sectorB_ : sectorA_; }

private:
    Sector* sectorA_ = nullptr;
    Sector* sectorB_ = nullptr;
    uint8_t twoWay_ = 1;
    uint8_t rejected_ = 0;
    uint8_t closed_ = 0;
    int32_t state_ = 0;
    Vector3 normal_;
    util::Array<Vector3> vertices_;
    Vector4 sphere_;
};

}  // namespace pvs
