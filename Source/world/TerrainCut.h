// A terrain cut: a hole in the height field, a sphere (centre, radius) and
// up to a few bounding planes (nx, ny, nz, d; inside where n . p + d <= 0).
// Cuts live in the terrain's cut list; a level with many cuts also keeps
// them in the collision grid under the class bit kClassMask, which no
// collision query asks for.
#pragma once

#include <cstdint>

#include "Source/collision/TreeGridObject.h"
#include "platform/d3d9/D3DXMath.h"

class TreeGrid;

class TerrainCut : public TreeGridObject {
public:
    static constexpr uint32_t kClassMask = 0x40000000u;

    // Takes `planeCount` planes of four floats each (copied).
    TerrainCut(const Vector3& centre, float radius, uint32_t planeCount, const float* planes);
    ~TerrainCut();   // out of the grid it was inserted in, while that grid exists
    TerrainCut(const TerrainCut&) = delete;
    TerrainCut& operator=(const TerrainCut&) = delete;

    bool IsValid() const { return planeCount_ == 0 || planes_ != nullptr; }
    const Vector3& GetCentre() const { return centre_; }
    float GetRadius() const { return radius_; }
    uint32_t GetPlaneCount() const { return planeCount_; }
    const float* GetPlanes() const { return planes_; }
    // Every plane holds the point (its value is at most 0).
    bool PlanesHold(const Vector3& p) const;
    // Within the sphere and every plane.
    bool Contains(const Vector3& p) const;
    bool InsertInto(TreeGrid* grid);

    TerrainCut* next = nullptr;   // the terrain's cut list

private:
    Vector3 centre_;
    float radius_;
    uint32_t planeCount_;
    float* planes_ = nullptr;
    TreeGrid* grid_ = nullptr;
};
