// What the navigators' detours ask of the power-up items and the hint nodes:
// the first usable power-up near a unit, and a pause hint ahead of it.
//
//   Vector3 item;
//   if (FindPowerupDetour(unit, &item)) ...     // within 6 m, needed, reachable
//   if (FindPauseHint(unit, way, &hint)) ...    // a claimed type-4 hint within 5 m ahead
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

class GameObject;

bool FindPowerupDetour(GameObject* unit, Vector3* item);
bool FindPauseHint(GameObject* unit, const Vector3& way, Vector3* hint);
