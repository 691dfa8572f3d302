// Path geometry of the AI's steering: the look-ahead point on a leg, the
// tangent point of a turning circle and a rounded corner.
//
//   Vector3 aim = GetLookAheadPoint(legStart, target, 0.5f * speed, unitPosition);
//
// Pure functions; any thread.
#pragma once

#include "platform/d3d9/D3DXMath.h"

// The point `distance` + 0.2 m past the unit's projection onto from..to,
// or `to` when that lies beyond it; at the unit's height.
Vector3 GetLookAheadPoint(const Vector3& from, const Vector3& to, float distance, const Vector3& unit);
// The tangent point from `from` to the circle (left or right side) and the
// direction from the centre to it; false when `from` lies inside the circle.
bool GetCircleTangentPoint(const Vector3& centre, const Vector3& from, float radius, Vector3* point,
                           Vector3* direction, bool leftSide);
