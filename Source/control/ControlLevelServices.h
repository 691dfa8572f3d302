// Level-scoped hooks of player control.
//
//   ControllerRegistry::Clear(); UpdateControllers(simDt); CreateSpecialFont();
#pragma once

#include "Source/control/ControllerRegistry.h"

class Controllable;

// The aim ray's score of a sphere (smaller is better, -1 outside), also for the layers below control (the
// use button): r = D . (T - O); -1 when r < 0 or r > range + radius; p = squared distance of T from the ray;
// -1 when p > (r x slope + radius)^2; else p x 16 + r.
float AimScore(const Vector3& origin, const Vector3& direction, float radius, const Vector3& target, float slope,
               float range);
// A player controller for the controllable reading player `playerIndex`'s input, from the pool
// "PlayerController"; null when the pool is full (for the layers below control).
Controller* CreatePlayerController(Controllable* controllable, int32_t playerIndex);
// Controller::SetFirstPersonValue of the controllable's controller, for the layers below control (nothing
// without a controllable or a controller).
void SetControllerFirstPersonValue(Controllable* controllable, int32_t value);
// Controller::AddAimError of the controllable's controller, for the layers below control (nothing without one).
void AddControllerAimError(Controllable* controllable, int kind);
// OvInputManager::ResetPlayerInput for the layers below control.
void ResetPlayerInput(int32_t playerIndex);
// OvInputManager::StopPlayerRumble for the layers below control (a soldier died).
void StopPlayerRumble(int32_t playerIndex);
// The "SpecialFont" button-glyph font: fills the fonts' SpecialFont descriptor and its icon map.
void CreateSpecialFont();
