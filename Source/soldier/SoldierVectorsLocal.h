// The number helper of the soldier's movement and collision code; its vector
// maths is that of platform/d3d9/D3DXMath.h (Dot, Cross, Normalized, Transform, At).
//
//   float forward = soldier_detail::Finite(GetForwardAxis());   // not finite: 0
#pragma once

#include <cmath>

#include "platform/d3d9/D3DXMath.h"

namespace soldier_detail {

// What is not finite (a control record off the network, a weapon's answer) reads as 0.
inline float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace soldier_detail
