/*
 * Holds one hole in the terrain as a sphere narrowed by planes it copies and owns, tests points
 * against them, and remembers the grid that accepted it so that the destructor can take it out
 * again.
 */
#include "Source/world/TerrainCut.h"

#include <cstddef>
#include <new>

#include "Source/collision/TreeGrid.h"

TerrainCut::TerrainCut(const Vector3& centre, float radius, uint32_t planeCount, const float* planes)
    : TreeGridObject(kClassMask), centre_(centre), radius_(radius), planeCount_(planeCount) {
    SetBoundCenter(centre);
    SetBoundRadius(radius);
    SetGridRadius(radius);
    if (planeCount_ == 0) return;
    planes_ = new (std::nothrow) float[static_cast<size_t>(planeCount_) * 4];
    // The count stays above 0 while the planes are null, which is how IsValid detects the failure;
    // call PlanesHold only on a valid cut.
    if (planes_ == nullptr) return;
    for (uint32_t i = 0; i < planeCount_ * 4; ++i) planes_[i] = planes[i];
}

TerrainCut::~TerrainCut() {
    if (grid_ != nullptr && IsInGrid()) grid_->Remove(this);
    delete[] planes_;
}

bool TerrainCut::PlanesHold(const Vector3& p) const {
    for (uint32_t i = 0; i < planeCount_; ++i) {
        const float* q = planes_ + i * 4;
        if (q[0] * p.x + q[1] * p.y + q[2] * p.z + q[3] > 0.0f) return false;
    }
    return true;
}

bool TerrainCut::Contains(const Vector3& p) const {
    const Vector3 d = p - centre_;
    return D3DXVec3LengthSq(&d) < radius_ * radius_ && PlanesHold(p);
}

bool TerrainCut::InsertInto(TreeGrid* grid) {
    if (grid == nullptr || IsInGrid()) return false;
    if (!grid->Insert(this, centre_, 2.0f * radius_, 2.0f * radius_)) return false;
    grid_ = grid;
    return true;
}
