// The AI's aim and fire checks: the lead point of a target for a shooter's
// active aimer, whether the unit's view and weapon point close enough at a
// point (the aim cone and the line of aim), whether its current target can
// be hit, the turret arcs of armed buildings, and whether a weapon is a
// held-fire one, pressed at most once every 2 to 3 s.
//
//   if (!fire && control.WantsAlternateFire()) fire = CanHitTarget(unit, target);
//   Vector3 p; if (GetLeadAimPoint(shooter, target, 0.0f, &p) && IsAimedAt(shooter, p)) ...
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

class Controllable;
class GameObject;
class UnitController;
class Weapon;

// The target's aim point for the shooter, moved by the relative velocity x
// extraTime, led by the shooter's active aimer; false without an aimer or
// when the lead has no solution.
bool GetLeadAimPoint(Controllable* shooter, GameObject* target, float extraTime, Vector3* point);
// Inside the 22.5-degree cone (45 for melee) of the view, the weapon's fire
// direction too, and near the line of aim beyond 50 m (20 m, 50 m for hovers
// and walkers, 200 m for flyers).
bool IsAimedAt(Controllable* unit, const Vector3& point);
bool IsTargetAimedAt(UnitController* unit, GameObject* target);
bool CanHitPoint(Controllable* unit, const Vector3& aimPoint, const Vector3& targetPoint);
bool CanHitTarget(UnitController* unit, GameObject* target);
// The turret slot's arc holds the point (yaw and pitch in the building's frame).
bool IsWithinTurretArc(const Vector3& turretPosition, float minYaw, float maxYaw, float minPitch, float maxPitch,
                       const Matrix4& building, const Vector3& point);
// An armed building (or the one a remote terminal controls) has a turret whose arc holds the point.
bool CanBuildingAimAt(GameObject* object, const Vector3& point);
bool IsHeldFireWeapon(const Weapon* weapon);
