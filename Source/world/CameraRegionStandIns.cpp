// Stand-in for the trigger region test of the camera manager until sound trigger regions are built: each call is
// counted; no region triggers.
#include "Source/world/CameraRegionServices.h"

namespace {
CameraRegionRecord s_record;
}

void TestTriggerRegions(GameObject*, const Vector3& position, int32_t) {
    ++s_record.triggerTests;
    s_record.lastTriggerPosition = position;
}
const CameraRegionRecord& GetCameraRegionRecord() { return s_record; }
void ResetCameraRegionRecord() { s_record = CameraRegionRecord{}; }
