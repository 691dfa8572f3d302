#include "Source/collision/ContactPlanes.h"

#include <cmath>

#include "Source/collision/PrimitiveGeometry.h"

using primgeo::Dot;

ContactPlanes::ContactPlanes(int capacity) { SetCapacity(capacity); }

void ContactPlanes::SetCapacity(int capacity)
{
    m_capacity = capacity < 0 ? 0 : (capacity > kMaxPlanes ? kMaxPlanes : capacity);
    if (m_count > m_capacity) m_count = m_capacity;
}

bool ContactPlanes::Add(const Vector3& normal)
{
    if (m_count >= m_capacity) return false;
    m_normals[m_count++] = normal;
    return true;
}

void ContactPlanes::ClipVelocity(Vector3& velocity) const
{
    for (int i = 0; i < m_count; ++i) {
        const Vector3& n = m_normals[i];
        const float d = Dot(n, velocity);
        if (d < 0.0f) velocity -= n * d;
    }
}

Vector3 ContactPlanes::ClipDirection(const Vector3& direction, float& distance) const
{
    if (m_count == 0 || distance > kClipDistanceLimit) return direction;
    Vector3 out = direction;
    for (int i = 0; i < m_count; ++i) {
        const Vector3& n = m_normals[i];
        const float l = Dot(n, out);
        if (l < 0.0f) {
            out -= n * l;
            const float m = std::sqrt(Dot(out, out));
            if (m > 0.0f) {
                distance /= m;
                out /= m;
            }
        }
    }
    return out;
}
