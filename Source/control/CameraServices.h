// What lower layers ask of the local cameras: whether a sphere is in view of
// one of them, which object the first view watches, and a shake of the first
// view's camera. Without a camera manager nothing is in view, nothing is
// watched and a shake does nothing.
//
//   if (IsPointInAnyCameraView(blast, 60.0f, 400.0f)) ...
//   Trackable* t = GetFirstViewTarget();            // death camera's target while it is current, else chase
//   AddCameraShake(strength, duration);
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

class Trackable;

// The sphere (radius > 0) or the point is seen by some view's camera within `range`.
bool IsPointInAnyCameraView(const Vector3& point, float radius, float range);
Trackable* GetFirstViewTarget();
void AddCameraShake(float strength, float duration);
