// Small vector helpers of the soldier's movement and collision code, over
// platform/D3DXMath.h.
//
//   float along = soldier_detail::Dot(velocity, normal);
//   Vector3 right = soldier_detail::Normalized(soldier_detail::Cross(up, forward));   // zero stays zero
#pragma once

#include "platform/D3DXMath.h"

namespace soldier_detail {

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

}  // namespace soldier_detail
