#include "Source/collision/TreeGridObject.h"

TreeGridObject::TreeGridObject(uint32_t classMask) : m_classMask(classMask) {}

Vector3 TreeGridObject::GetBoundCenter() const
{
    if (m_block == nullptr) return m_boundCenter;
    const TreeGridSphere& s = m_block->spheres[m_slot];
    return Vector3(s.x, s.y, s.z);
}

float TreeGridObject::GetBoundRadius() const
{
    return m_block != nullptr ? m_block->spheres[m_slot].radius : m_boundRadius;
}

uint32_t TreeGridObject::GetClassMask() const
{
    return m_block != nullptr ? m_block->classMasks[m_slot] : m_classMask;
}

void TreeGridObject::SetClassMask(uint32_t mask)
{
    if (m_block != nullptr) m_block->classMasks[m_slot] = mask;
    m_classMask = mask;
}

void TreeGridObject::SetBoundCenter(const Vector3& centre)
{
    if (m_block != nullptr) {
        TreeGridSphere& s = m_block->spheres[m_slot];
        s.x = centre.x;
        s.y = centre.y;
        s.z = centre.z;
    }
    m_boundCenter = centre;
}

void TreeGridObject::SetBoundRadius(float radius)
{
    if (m_block != nullptr) m_block->spheres[m_slot].radius = radius;
    m_boundRadius = radius;
}
