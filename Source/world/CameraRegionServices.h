// What the camera manager asks of the world's region managers each run: the
// rumble regions' update, the test of a local player's camera inside rumble
// regions (which shakes it), and the test of a viewed object's position
// against the trigger regions.
//
//   UpdateRumbleRegions(dt);
//   TestTriggerRegions(object, position, team);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class GameObject;

// The rumble regions' timers (RumbleRegionManager.h), and a shake of the view when its camera is in one.
void UpdateRumbleRegions(float dt);
void TestRumbleRegions(const Matrix4& camera, int32_t view);
void TestTriggerRegions(GameObject* object, const Vector3& position, int32_t team);

// What was asked (tests).
struct CameraRegionRecord {
    uint32_t triggerTests = 0;
    Vector3 lastTriggerPosition{0, 0, 0};
};
const CameraRegionRecord& GetCameraRegionRecord();
void ResetCameraRegionRecord();
