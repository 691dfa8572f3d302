/*
 * Setters for an entry's mask and sphere that write through to its cell block slot while it is in
 * the grid, so the next walk already tests the new values.
 */
#include "Source/collision/TreeGridObject.h"

TreeGridObject::TreeGridObject(uint32_t classMask) : classMask_(classMask) {}

void TreeGridObject::SetClassMask(uint32_t mask)
{
    if (block_ != nullptr) block_->classMasks[slot_] = mask;
    classMask_ = mask;
}

void TreeGridObject::SetBoundCenter(const Vector3& centre)
{
    if (block_ != nullptr) {
        TreeGridSphere& s = block_->spheres[slot_];
        s.x = centre.x;
        s.y = centre.y;
        s.z = centre.z;
    }
    boundCenter_ = centre;
}

void TreeGridObject::SetBoundRadius(float radius)
{
    if (block_ != nullptr) block_->spheres[slot_].radius = radius;
    boundRadius_ = radius;
}
