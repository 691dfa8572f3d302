// Small Vector3 helpers used by the per-frame code (all inline).
//
//   Vector3 v; Vec3Set(&v, 1, 2, 3); Vec3Add(&v, v, w); Vec3Divide(&v, v, 2.0f);
//   Vector3 fwd = MatrixForward(m);                   // third row of a Matrix4
//   ConstructArray(buf, n, sizeof(T), [](void* p) { new (p) T; });
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/D3DXMath.h"

inline void Vec3Set(Vector3* out, float x, float y, float z) {
    out->x = x;
    out->y = y;
    out->z = z;
}
inline void Vec3Copy(Vector3* out, const Vector3& v) { *out = v; }
inline float Vec3GetX(const Vector3& v) { return v.x; }
inline float Vec3GetY(const Vector3& v) { return v.y; }
inline float Vec3GetZ(const Vector3& v) { return v.z; }
inline void Vec3Add(Vector3* out, const Vector3& a, const Vector3& b) { *out = a + b; }
inline void Vec3Subtract(Vector3* out, const Vector3& a, const Vector3& b) { *out = a - b; }
inline void Vec3Scale(Vector3* out, const Vector3& v, float s) { *out = v * s; }
// Multiplies by the reciprocal of d.
inline void Vec3Divide(Vector3* out, const Vector3& v, float d) { Vec3Scale(out, v, 1.0f / d); }
inline Vector3 MatrixForward(const Matrix4& m) { return Vector3(m.m[2][0], m.m[2][1], m.m[2][2]); }

// Calls construct on each of count elements of the given stride.
inline void ConstructArray(void* first, uint32_t count, size_t stride, void (*construct)(void*)) {
    if (first == nullptr || construct == nullptr) return;
    auto* p = static_cast<unsigned char*>(first);
    for (uint32_t i = 0; i < count; ++i) construct(p + i * stride);
}
