// What the game's objects ask of the mission's cameras, which the camera
// manager (CameraManager.h) owns: the number of views, the view being drawn
// or updated, whether a view looks through the free camera, a view's near distance and eye, the smoothing of a chase
// distance, the target of a view's chase camera, the chase cameras that
// follow a target, whether a sphere is in some view, which object the first
// view watches, and a shake of the first view's camera. Without a camera
// manager (tests, tools) each call answers as its line says and changes nothing.
//
//   if (GetCameraViewCount() == 2) tilt *= kSplitScreenTilt;
//   SetCameraViewTarget(trackable, localPlayer);     // that view's chase camera follows it
//   DropCameraTrackable(trackable);                  // a trackable going away
//   if (IsPointInAnyCameraView(blast, 60.0f, 400.0f)) ...
//   Trackable* t = GetFirstViewTarget();             // death camera's target while it is current, else chase
//   AddCameraShake(strength, duration);
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

class Character;
class GameObject;
class RedCamera;
class Trackable;

// Views of the camera manager; 0 without one.
int GetCameraViewCount();
// The camera a view is drawn with; null without a manager or outside its views.
RedCamera* GetCameraRenderCamera(int view);
// The view being drawn or updated; 0 without a camera manager.
int GetCurrentCameraView();
// View `view` looks through the free camera; false without a camera manager.
bool IsFreeCameraView(int view);
// The near distance of view `view`; false without a camera manager.
bool GetCameraNearDistance(int view, float* out);
// The eye of view `view`; false without a camera manager or that view.
bool GetCameraViewPosition(int view, Vector3* out);
// The velocity of view `view`'s current camera (a chase camera: its target's); zero without a camera manager.
Vector3 GetCameraViewVelocity(int view);
// The chase distance `value` smoothed over `step` seconds; `value` without a camera manager.
float SmoothCameraDistance(int view, float value, float step);
// View `view`'s chase camera follows the trackable (blended: from the killer's view).
void SetCameraViewTarget(Trackable* trackable, int view);
void SetCameraViewTargetBlended(Trackable* trackable, int view, Character* killer);
// The cameras forget a trackable that goes away.
void DropCameraTrackable(const Trackable* trackable);
// Every view's chase camera that follows the target starts its blend again.
void RestartCameraBlendsOf(const Trackable* target);
// The sphere (radius > 0) or the point is seen by some view's camera within `range`.
bool IsPointInAnyCameraView(const Vector3& point, float radius, float range);
// The object view `view`'s chase camera follows while that camera is the view's current one; null otherwise.
const GameObject* GetChaseCameraObject(int view);
// The death camera's target while it is current, else the chase camera's (view 0).
Trackable* GetFirstViewTarget();
void AddCameraShake(float strength, float duration);
// A shake of view `view`'s camera; false when it has 4 already, or without a camera manager or that view.
bool AddCameraViewShake(int view, float strength, float duration);
// 0.83775806 rad (48 degrees): the field of view of a target that gives none.
float GetDefaultFieldOfView();
// View `view`'s chase camera forgets that it has been updated (its target's zoom changed); nothing without one.
void ClearCameraUpdatedFlag(int view);

// The mission runs in attract mode (the camera's demo view, no player's side).
bool IsCameraAttractMode();
