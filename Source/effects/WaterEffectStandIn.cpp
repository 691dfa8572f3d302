// Stand-in for the water effect until the effect managers are built: splash requests are recorded and no effect is
// made.
#include "Source/effects/WaterEffect.h"

namespace {
WaterEffect::Requests s_requests;
}

void WaterEffect::MakeSplash(uint32_t effectClass, const Vector3& position) {
    MakeSplashAt(effectClass, position, Vector3(0.0f, 0.0f, 1.0f));
}

void WaterEffect::MakeSplashAt(uint32_t effectClass, const Vector3& position, const Vector3& direction) {
    ++s_requests.count;
    s_requests.lastClass = effectClass;
    s_requests.lastPosition = position;
    s_requests.lastDirection = direction;
}

const WaterEffect::Requests& WaterEffect::GetRequests() { return s_requests; }
void WaterEffect::ResetRequests() { s_requests = Requests(); }
