// The hover ray that hovers and robot units float on: a ray straight down
// from the bound centre measures the height over the ground and its normal,
// a look-ahead ray along the velocity (above a horizontal speed of 5) lowers
// the height and bends the normal toward slopes ahead, and the ground factor
// falls from 1 at the hover height to 0 at ten times it.
//
//   const HoverGround g = MeasureHoverGround(self, centre, position.y, radius, velocity, hoverHeight);
//   if (g.height < hoverHeight) ...   // g.normal, g.groundFactor, g.targetUp
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

class GameObject;

struct HoverGround {
    Vector3 normal{0, 1, 0};     // the ground's normal (up when nothing is hit)
    float height = 0.0f;         // of the position over the ground
    float groundFactor = 0.0f;   // 0..1
    Vector3 targetUp{0, 1, 0};   // the up the body turns toward
};

// Rays from `centre` (the bound centre) over 10 x hoverHeight + radius, ignoring `self`; hoverHeight > 0.
HoverGround MeasureHoverGround(GameObject* self, const Vector3& centre, float positionY, float radius,
                               const Vector3& velocity, float hoverHeight);
