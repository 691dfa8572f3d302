// Stand-in for the water's splash table until water rendering is built: each request is recorded and no ring is kept
// or drawn.
#include "Graphics/scene/WaterData.h"

namespace {
WaterSplashRequests s_requests;
}

void AddWaterSplash(const Vector3& position, float duration, float size) {
    ++s_requests.count;
    s_requests.lastPosition = position;
    s_requests.lastDuration = duration;
    s_requests.lastSize = size;
}

const WaterSplashRequests& GetWaterSplashRequests() { return s_requests; }
void ResetWaterSplashRequests() { s_requests = WaterSplashRequests(); }
