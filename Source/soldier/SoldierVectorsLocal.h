// Small vector and number helpers of the soldier's movement and collision code, over
// platform/d3d9/D3DXMath.h.
//
//   float along = soldier_detail::Dot(velocity, normal);
//   float forward = soldier_detail::Finite(GetForwardAxis());   // not finite: 0
//   Vector3 right = soldier_detail::Normalized(soldier_detail::Cross(up, forward));   // zero stays zero
//   head.SetMatrix(soldier_detail::At(Vector3(0.0f, 1.65f, 0.16f)));   // no turn, at the point
//   Vector3 eye = soldier_detail::Transform(offset, GetMatrix());      // a point through the matrix
#pragma once

#include <cmath>

#include "platform/d3d9/D3DXMath.h"

namespace soldier_detail {

// What is not finite (a control record off the network, a weapon's answer) reads as 0.
inline float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

inline float Dot(const Vector3& a, const Vector3& b) { return D3DXVec3Dot(&a, &b); }

inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    Vector3 r;
    D3DXVec3Cross(&r, &a, &b);
    return r;
}

inline Vector3 Normalized(const Vector3& v) {
    Vector3 r;
    D3DXVec3Normalize(&r, &v);
    return r;
}

// The point p through m (with the translation).
inline Vector3 Transform(const Vector3& p, const Matrix4& m) {
    Vector3 r;
    D3DXVec3TransformCoord(&r, &p, &m);
    return r;
}

// No turn, at p.
inline Matrix4 At(const Vector3& p) {
    Matrix4 m;
    D3DXMatrixTranslation(&m, p.x, p.y, p.z);
    return m;
}

}  // namespace soldier_detail
