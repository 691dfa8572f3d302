// The precision a soldier's update is written at: exact for the destination's own soldiers (its slot, its
// partner slot, the slot it spectates) and for at most three others per object section within 25 units
// (horizontally) of the destination's view; level 0 for the rest.
//
//   ResetSoldierExactCount();                                  // start of each object section
//   SetNetPrecision(PickSoldierPrecision(slot, position));     // per soldier, for GetNetDestinationPlayer()
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

void ResetSoldierExactCount();
int PickSoldierPrecision(int playerSlot, const Vector3& position);
