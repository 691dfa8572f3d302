// Placement and comparison helpers for the primitive shape tests.
#pragma once

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Source/collision/CollisionPrimitive.h"
#include "platform/d3d9/D3DXMath.h"

namespace primtest {

constexpr float kPi = 3.14159265f;
// Fails each ordered comparison, so code under test has to refuse it explicitly or through how its
// conditions are written.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

inline Matrix4 At(float x, float y, float z)
{
    Matrix4 m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// Rotation about an axis ('x', 'y' or 'z') in degrees, then moved to (x, y, z).
inline Matrix4 Turned(char axis, float degrees, float x = 0.0f, float y = 0.0f, float z = 0.0f)
{
    Matrix4 m;
    const float a = degrees * kPi / 180.0f;
    // Anything other than 'x' or 'y' turns about z.
    if (axis == 'x') D3DXMatrixRotationX(&m, a);
    else if (axis == 'y') D3DXMatrixRotationY(&m, a);
    else D3DXMatrixRotationZ(&m, a);
    // The position goes in last because the rotation call fills the whole matrix and would
    // overwrite it.
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

inline CollisionPrimitive Sphere(float r)
{
    CollisionPrimitive p;
    p.SetSphere(r);
    return p;
}
// Sizes are half extents: Box(1, 1, 1) reaches from -1 to 1 on each axis.
inline CollisionPrimitive Box(float x, float y, float z)
{
    CollisionPrimitive p;
    p.SetBox(x, y, z, -1.0f);
    return p;
}
// Takes the radius and the full height, so the caps lie h / 2 from the centre.
inline CollisionPrimitive Upright(float r, float h)
{
    CollisionPrimitive p;
    p.SetUprightCylinder(r, h);
    return p;
}
inline CollisionPrimitive Oriented(float r, float h)
{
    CollisionPrimitive p;
    p.SetOrientedCylinder(r, h);
    return p;
}
inline CollisionPrimitive Ellipsoid(float x, float y, float z)
{
    CollisionPrimitive p;
    p.SetEllipsoid(Vector3(x, y, z));
    return p;
}

// Compares each component on its own rather than the distance. A NaN in either vector fails, since
// its comparison is false, and the failure message shows both vectors.
inline ::testing::AssertionResult Near(const Vector3& got, const Vector3& want, float tolerance = 1e-4f)
{
    if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance &&
        std::fabs(got.z - want.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") != (" << want.x
                                         << ", " << want.y << ", " << want.z << ")";
}

}  // namespace primtest
