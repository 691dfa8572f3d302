// Small inline vector helpers shared by the primitive tests: component
// arithmetic on Vector3 and the rows of a row-major rigid Matrix4.
#pragma once

#include <cmath>

#include "platform/D3DXMath.h"

namespace primgeo {

inline Vector3 Vec(float x, float y, float z)
{
    Vector3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}
inline Vector3 Add(const Vector3& a, const Vector3& b) { return Vec(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3 Sub(const Vector3& a, const Vector3& b) { return Vec(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3 Mul(const Vector3& a, float s) { return Vec(a.x * s, a.y * s, a.z * s); }
inline Vector3 Neg(const Vector3& a) { return Vec(-a.x, -a.y, -a.z); }
inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float LengthSq(const Vector3& a) { return Dot(a, a); }
inline Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return Vec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// a + b * s
inline Vector3 MulAdd(const Vector3& a, const Vector3& b, float s)
{
    return Vec(a.x + b.x * s, a.y + b.y * s, a.z + b.z * s);
}
inline float Component(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Row 0 right, 1 up, 2 forward, 3 position.
inline Vector3 Row(const Matrix4& m, int r) { return Vec(m.m[r][0], m.m[r][1], m.m[r][2]); }
inline Vector3 Position(const Matrix4& m) { return Row(m, 3); }

// Components of a world vector along the three rows (the rigid inverse rotation).
inline Vector3 ToLocal(const Matrix4& m, const Vector3& v)
{
    return Vec(Dot(v, Row(m, 0)), Dot(v, Row(m, 1)), Dot(v, Row(m, 2)));
}
// x * right + y * up + z * forward.
inline Vector3 ToWorld(const Matrix4& m, const Vector3& v)
{
    return Vec(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
               v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
               v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]);
}

// Identity rotation at a position.
inline Matrix4 UprightMatrix(const Vector3& position)
{
    Matrix4 m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) m.m[r][c] = r == c ? 1.0f : 0.0f;
    }
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    return m;
}

inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace primgeo
