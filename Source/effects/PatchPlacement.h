// The frame of a placed grass patch or dust volume: the placement's up axis
// (scaled), the other two axes made square to it around the z axis, the
// placement's position; the placement's heading is dropped.
//
//   Matrix4 world = UprightPlacement(desc.placement.Row(1), 0.2f, desc.placement.Row(3));
#pragma once

#include "platform/d3d9/D3DXMath.h"

Matrix4 UprightPlacement(const Vector3& up, float scale, const Vector3& position);
