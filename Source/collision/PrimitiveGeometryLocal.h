// Matrix-row helpers of the primitive tests (private to collision/): the rows
// of a row-major rigid Matrix4, moves between world and row axes, finiteness.
// Vector arithmetic itself uses the operators and functions of D3DXMath.h
// (a rigid matrix at a position without a turn: At).
#pragma once

#include <cmath>

#include "base/VectorMath.h"
#include "platform/d3d9/D3DXMath.h"

inline float Component(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Row 0 right, 1 up, 2 forward, 3 position.
inline Vector3 Row(const Matrix4& m, int r) { return Vector3(m.m[r][0], m.m[r][1], m.m[r][2]); }
inline Vector3 Position(const Matrix4& m) { return Row(m, 3); }

// Components of a world vector along the three rows (the rigid inverse rotation).
inline Vector3 ToLocal(const Matrix4& m, const Vector3& v)
{
    const Vector3 right = Row(m, 0), up = Row(m, 1), forward = Row(m, 2);
    return Vector3(D3DXVec3Dot(&v, &right), D3DXVec3Dot(&v, &up), D3DXVec3Dot(&v, &forward));
}
// x * right + y * up + z * forward.
inline Vector3 ToWorld(const Matrix4& m, const Vector3& v)
{
    Vector3 out;
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}

inline bool IsFinite(float v) { return std::isfinite(v); }
