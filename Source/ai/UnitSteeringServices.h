// The AI's steering: what a unit's own AI update asks of the AI. Whether it
// must run this frame in full, and the steering that turns its control
// state's move point and aim request into the analog inputs a player would
// give (throttle, strafe, turn, pitch), with the aim error of AI gunners;
// also the flyer's throttle curve.
//
//   if (!AINeedsFullUpdate(soldier)) { /* skip this frame */ }
//   SteerTowardsPoint(unit, move, dt, aim, maxSpeed, maxStrafe, maxTurnRate, turnRate, &f, &s, &y, &p);
//
// Signs as the soldier reads them: turn and strafe positive to the left, pitch up. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Controllable;
class GameObject;

// True when the game is networked, the object moves at 10 m/s or more, lies
// within 45 m of a view's camera or is seen by one (range 70); also while no
// view has an eye yet (no camera manager, cameras that have not run).
bool AINeedsFullUpdate(const GameObject* object);

// Where the unit goes (x and z), when it goes anywhere.
struct SteerMoveRequest {
    bool active = false;
    Vector3 point{0.0f, 0.0f, 0.0f};
};
// Where it looks: kind 0 an object (its lead point), 1 a point (with a
// positive parameter the stored aim error x distance x parameter), 2 or more
// along its way.
struct SteerAimRequest {
    int32_t kind = 2;
    Vector3 point{0.0f, 0.0f, 0.0f};
    float parameter = 0.0f;
    GameObject* object = nullptr;
};

// Inputs towards the move point (the larger of throttle and strafe full, the
// speed eased inside the arrival radius at the last path point) and the turn
// and pitch of the aim request (or towards the move point for a unit that
// cannot strafe). Without a move point throttle and strafe are left as they
// are. `b`, `c` are the forward and strafe speeds, `turnRate` the unit's
// full turn rate (rad/s), `g` its turn gain; `lookAheadTime` the step.
void SteerTowardsPoint(Controllable* unit, const SteerMoveRequest& move, float lookAheadTime,
                       const SteerAimRequest& aim, float b, float c, float turnRate, float g, float* throttle,
                       float* strafe, float* turn, float* pitch);
// The turn and pitch that bring the body (from its position, or its eye) and
// the view onto the point within one look-ahead step at the full turn rate;
// flyers and hovers answer with a squared response by the gain. A null out is skipped.
void SteerAimAtPoint(Controllable* unit, const Vector3& point, float g, float lookAheadTime, float turnRate,
                     float* turn, float* pitch, bool useEye);
// The point the aim request stands for, the aim error added, then SteerAimAtPoint.
Vector3 GetAimRequestPoint(Controllable* unit, const SteerMoveRequest& move, float lookAheadTime,
                           const SteerAimRequest& aim, float turnRate, float* turn, float g, float* pitch, bool useEye);
// The flyer's throttle response: neutral level from b, c, d; input a in [-1, 1].
float MapFlyerThrottle(float a, float b, float c, float d);
