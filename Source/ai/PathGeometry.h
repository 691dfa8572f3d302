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
// The point where a turn of `radius` round `corner` (from `previous`
// towards `next`) ends: the turning circle lies one radius beside the corner
// across the incoming way, on `side` (1 right, -1 left, 0 the side the way
// turns to, or the one farther from `previous` when both lie within two radii
// of it); its tangent point from `previous` turned a quarter circle on. At
// the corner's height.
Vector3 RoundPathCorner(const Vector3& previous, const Vector3& corner, const Vector3& next, float radius, int side);
