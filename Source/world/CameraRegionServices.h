// What the camera manager asks of the world's region managers each run: the
// rumble regions' update, the test of a local player's camera inside rumble
// regions (which shakes it), and the test of a viewed object's position
// against the sound trigger regions (TriggerSoundRegion.h).
//
//   UpdateRumbleRegions(dt);
//   TestTriggerRegions(team, position, ratio);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

// The rumble regions' timers (RumbleRegionManager.h), and a shake of the view when its camera is in one.
void UpdateRumbleRegions(float dt);
void TestRumbleRegions(const Matrix4& camera, int32_t view);
// Every sound trigger region holding the point plays slot `index` of its set's pick for `value`.
void TestTriggerRegions(int32_t index, const Vector3& position, float value);

// What was asked (tests).
struct CameraRegionRecord {
    uint32_t triggerTests = 0;
    Vector3 lastTriggerPosition{0, 0, 0};
    int32_t lastTriggerIndex = 0;
    float lastTriggerValue = 0.0f;
    uint32_t triggerPlays = 0;   // picks handed to the sound side and played
};
const CameraRegionRecord& GetCameraRegionRecord();
void ResetCameraRegionRecord();
