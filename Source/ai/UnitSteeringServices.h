// What a unit's own AI update asks of the AI: whether it must run this frame
// in full, and the steering that turns a target point into its control axes.
//
//   if (!AINeedsFullUpdate(soldier)) { /* skip this frame */ }
//   SteerTowardsPoint(unit, target, dt, params, maxSpeed, maxStrafe, maxTurn, turn, &f, &s, &y, &p);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Controllable;
class GameObject;

// True when the game is networked, the object moves at 10 m/s or more, lies
// within 45 m of a view's camera or is seen by one (range 70); also while no
// view has an eye yet (no camera manager, cameras that have not run).
bool AINeedsFullUpdate(const GameObject* object);

// Move and turn inputs (each -1..1) towards the target point (x and z), with
// an arrival radius of 0.2 m (the stand-in keeps none); forward and strafe
// come in as the current axes.
void SteerTowardsPoint(Controllable* unit, const Vector3& target, float dt, const uint32_t* parameters,
                       float maxSpeed, float maxStrafeSpeed, float maxTurnRate, float turnRate, float* forward,
                       float* strafe, float* yaw, float* pitch);
