/*
 * Records surface normals in a fixed array and clips movement against them. Both clip methods run
 * over the normals in the order they were added and change a vector only where it heads into a
 * surface, so the order of Add calls can affect the result.
 */
#include "Source/collision/ContactPlanes.h"

#include <cmath>

ContactPlanes::ContactPlanes(int capacity) { SetCapacity(capacity); }

void ContactPlanes::SetCapacity(int capacity)
{
    capacity_ = capacity < 0 ? 0 : (capacity > kMaxPlanes ? kMaxPlanes : capacity);
    if (count_ > capacity_) count_ = capacity_;
}

bool ContactPlanes::Add(const Vector3& normal)
{
    if (count_ >= capacity_) return false;
    normals_[count_++] = normal;
    return true;
}

void ContactPlanes::ClipVelocity(Vector3& velocity) const
{
    for (int i = 0; i < count_; ++i) {
        const Vector3& n = normals_[i];
        const float d = D3DXVec3Dot(&n, &velocity);
        if (d < 0.0f) velocity -= n * d;
    }
}

Vector3 ContactPlanes::ClipDirection(const Vector3& direction, float& distance) const
{
    if (count_ == 0 || distance > kClipDistanceLimit) return direction;
    Vector3 out = direction;
    for (int i = 0; i < count_; ++i) {
        const Vector3& n = normals_[i];
        const float l = D3DXVec3Dot(&n, &out);
        if (l < 0.0f) {
            // With n (0, 1, 0), a direction (0.6, -0.8, 0) and distance 0.3 become (1, 0, 0) and
            // 0.5; the longer move still covers 0.5 * 0.6 = 0.3 along the old direction.
            out -= n * l;
            const float m = std::sqrt(D3DXVec3Dot(&out, &out));
            if (m > 0.0f) {
                distance /= m;
                out /= m;
            }
        }
    }
    return out;
}
