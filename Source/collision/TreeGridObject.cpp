#include "Source/collision/TreeGridObject.h"

TreeGridObject::TreeGridObject(uint32_t classMask) : classMask_(classMask) {}

Vector3 TreeGridObject::GetBoundCenter() const
{
    if (block_ == nullptr) return boundCenter_;
    const TreeGridSphere& s = block_->spheres[slot_];
    return Vector3(s.x, s.y, s.z);
}

float TreeGridObject::GetBoundRadius() const
{
    return block_ != nullptr ? block_->spheres[slot_].radius : boundRadius_;
}

uint32_t TreeGridObject::GetClassMask() const
{
    return block_ != nullptr ? block_->classMasks[slot_] : classMask_;
}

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
