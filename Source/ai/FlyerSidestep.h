// The flyer's side-step point: where an AI flyer hemmed in by a planner
// obstacle veers to, to its left, when the way a class length ahead is not
// closed both by the planner's obstacles and by a danger region.
//
//   Vector3 p;
//   if (FindFlyerSidestepPoint(flyer, &p)) control.MoveTo(p);
//
// The class distance a is the flyer class's footprint length (twice the
// planning radius while it is not known); the side-step is max(30, 2a) m.
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

class GameObject;

// False (the point untouched) when an obstacle for the flyer's size lies within r = max(15, planning radius) of
// it and both the planner (the unit's own segment test) and the danger regions (margin r) close the way to the
// probe point a ahead; else the point is the flyer's position moved left (-f.z, 0, f.x) of its flat forward
// axis f, and true.
bool FindFlyerSidestepPoint(GameObject* flyer, Vector3* point);
// The flyer-class distance a of the side-step.
float GetFlyerSidestepDistance(const GameObject* flyer);
