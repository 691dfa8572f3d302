// RedRegion: a named volume of the level (sphere, box, cylinder or half
// space) with its point, sphere, box and segment tests. Every region is in
// one global list from construction to destruction, so any part of the game
// finds a region by its name id; creators own their regions.
//
//   RegionRecord rec = ...;                 // from the level reader
//   RedRegion* r = new RedRegion; r->ConstructFromRecord(rec);   // shape from the type hash
//   if (r->ContainsPoint(p)) ...
//   RedRegion* named = FindRegionById(HashName("cp1_capture"));
//   ClearRegionList();                      // unload, after the owners are gone
//
// Box and cylinder regions aligned with the world axes become the axis
// shapes 5 to 8 at set-up and are tested without a matrix inverse. Main
// thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/SceneRegions.h"
#include "Source/world/RegionRecord.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class RedCamera;

enum RegionShape : int32_t {
    REGION_SHAPE_NONE = 0,
    REGION_SHAPE_SPHERE = 1,
    REGION_SHAPE_BOX = 2,
    REGION_SHAPE_CYLINDER = 3,
    REGION_SHAPE_PLANE = 4,
    REGION_SHAPE_AXIS_BOX = 5,
    REGION_SHAPE_CYLINDER_X = 6,
    REGION_SHAPE_CYLINDER_Y = 7,
    REGION_SHAPE_CYLINDER_Z = 8,
};

class RedRegion {
public:
    // Identity, size and radius 0, id 0, shape 0; appended to the region list.
    RedRegion();
    // A copy of matrix, size, radius, id and shape, listed as a region of its own.
    RedRegion(const RedRegion& other);
    RedRegion& operator=(const RedRegion&) = delete;
    ~RedRegion();

    void CopyConstruct(const RedRegion& other);
    // Sets the record's shape from its type hash (sphere, box, cylinder,
    // plane; other hashes keep it), then InitFromRecord.
    void ConstructFromRecord(RegionRecord& record);
    // Copies the record and derives the per-shape values.
    void InitFromRecord(const RegionRecord& record);
    void Unlink();

    bool ContainsPoint(const Vector3& p) const;
    bool IntersectsSphere(const Vector3& centre, float r) const;
    // An axis-aligned box by centre and half extents.
    bool IntersectsBox(const Vector3& centre, const Vector3& halfExtents) const;
    bool IntersectsSegment(const Vector3& a, const Vector3& b) const;
    // 1 deep inside, 0 outside, a linear ramp across a band of width 2w on
    // the surface (0.5 on it). A width at or below 0 is a hard edge.
    float GetEdgeWeight(const Vector3& p, float width) const;
    bool IsVisible(const RedCamera& camera, float margin) const;
    // A random point inside the region (the game's generator); the origin
    // for a plane or a region without shape.
    Vector3 RandomPoint() const;
    // A random point less the centre (zero without a region).
    static Vector3 RandomOffset(const RedRegion* region);

    // A sphere beyond which GetEdgeWeight is 0 (SceneRegions.h), kept in step
    // with the shape, frame, size and radius.
    const SceneRegionBound& GetEdgeBound() const { return edgeBound_; }

    const Matrix4& GetMatrix() const { return matrix_; }
    Vector3 GetCentre() const { return matrix_.Row(3); }
    const Vector3& GetSize() const { return size_; }
    void SetSize(const Vector3& size) {
        size_ = size;
        UpdateEdgeBound();
    }
    float GetRadius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        UpdateEdgeBound();
    }
    uint32_t GetId() const { return id_; }
    void SetId(uint32_t id) { id_ = id; }
    int32_t GetShape() const { return shape_; }

private:
    // Offset from the centre in the cylinder frame (local y along the axis).
    Vector3 CylinderFrame(const Vector3& p) const;
    // Offset from the centre in the box frame.
    Vector3 BoxFrame(const Vector3& p) const;
    Vector3 Axis(int row) const { return matrix_.Row(row); }
    // InitFromRecord's shape set-up (before the bound).
    void InitShape(const RegionRecord& record);
    void UpdateEdgeBound();

    Matrix4 matrix_ = Matrix4::Identity();
    Vector3 size_;
    float radius_ = 0.0f;
    uint32_t id_ = 0;
    int32_t shape_ = REGION_SHAPE_NONE;
    SceneRegionBound edgeBound_;
    KtlList<RedRegion>::Node link_{this};
};

// The first region in creation order with that id, else null.
RedRegion* FindRegionById(uint32_t id);
// Empties the region list without touching the regions.
void ClearRegionList();
uint32_t GetRegionCount();
