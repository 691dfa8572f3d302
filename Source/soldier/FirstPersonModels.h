// First-person view models: names a soldier class registers (known by index),
// the model each local player's view shows, and the short view motions the
// soldier's stance changes start.
//
//   int32_t index = RegisterFirstPersonModel("tst_1st_trooper");   // -1 for none
//   SetFirstPersonModel(0, 0, index, soldier, 0);                   // -1 or -2 clear the model
//   StartFirstPersonMotion(0, FirstPersonMotion::kStandUp);
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

int32_t RegisterFirstPersonModel(const char* name);

// View 0 or 1: the model of index `model` in `mode` (0 soldier, 1 and 3 vehicle, 2 robot) for its owner.
void SetFirstPersonModel(int32_t view, int32_t mode, int32_t model, void* owner, int32_t argument);
// The model index view 0 or 1 shows (-1 none, -2 cleared by its soldier).
int32_t GetFirstPersonModel(int32_t view);
// The view's first-person arms drop their shoot animation.
void ResetFirstPersonShootAnimation(int32_t view);
int32_t GetFirstPersonShootResets(int32_t view);

// The view's first-person view matrix (the camera's) and model matrix (where the arms or cockpit are drawn).
void SetFirstPersonViewMatrix(int32_t view, const Matrix4& matrix);
void SetFirstPersonModelMatrix(int32_t view, const Matrix4& matrix);
// The matrix given last and how often it was given (stand-in record).
const Matrix4& GetFirstPersonViewMatrix(int32_t view);
const Matrix4& GetFirstPersonModelMatrix(int32_t view);
int32_t GetFirstPersonMatrixUpdates(int32_t view);

enum class FirstPersonMotion : int32_t { kNone = -1, kStandUp = 0, kLanding = 1 };
// Starts a predefined view motion on view 0 or 1.
void StartFirstPersonMotion(int32_t view, FirstPersonMotion motion);
// The motion started last on the view (kNone when none).
FirstPersonMotion GetFirstPersonMotion(int32_t view);
