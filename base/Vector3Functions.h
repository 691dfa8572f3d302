// Small helpers used by the per-frame code (all inline); vector arithmetic
// itself uses the operators of platform/d3d9/D3DXMath.h.
//
//   Vector3 fwd = MatrixForward(m);                   // third row of a Matrix4
//   ConstructArray(buf, n, sizeof(T), [](void* p) { new (p) T; });
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

inline Vector3 MatrixForward(const Matrix4& m) { return Vector3(m.m[2][0], m.m[2][1], m.m[2][2]); }

// Calls construct on each of count elements of the given stride.
inline void ConstructArray(void* first, uint32_t count, size_t stride, void (*construct)(void*)) {
    if (first == nullptr || construct == nullptr) return;
    auto* p = static_cast<unsigned char*>(first);
    for (uint32_t i = 0; i < count; ++i) construct(p + i * stride);
}
