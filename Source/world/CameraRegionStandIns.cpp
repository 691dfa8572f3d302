// Stand-in for the rumble and trigger region tests of the camera manager until those region managers are built: each call is counted; no region shakes or triggers.
#include "Source/world/CameraRegionServices.h"

namespace {
CameraRegionRecord s_record;
}

void UpdateRumbleRegions(float) { ++s_record.rumbleUpdates; }
void TestRumbleRegions(const Matrix4&, int32_t) { ++s_record.rumbleTests; }
void TestTriggerRegions(GameObject*, const Vector3& position, int32_t) {
    ++s_record.triggerTests;
    s_record.lastTriggerPosition = position;
}
const CameraRegionRecord& GetCameraRegionRecord() { return s_record; }
void ResetCameraRegionRecord() { s_record = CameraRegionRecord{}; }
