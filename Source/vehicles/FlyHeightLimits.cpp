// The mission's flight heights, kept for the flyers (their flight band) and the AI to read.
#include "Source/vehicles/FlyHeightLimits.h"

#include <cmath>

namespace {
FlyHeightLimits s_limits;
bool s_groundFlyerMap = false;
}  // namespace

const FlyHeightLimits& GetFlyHeightLimits() { return s_limits; }

void SetFlyHeightLimit(FlyHeightLimit which, float height) {
    if (!std::isfinite(height)) return;
    switch (which) {
    case FlyHeightLimit::AiMin: s_limits.aiMin = height; break;
    case FlyHeightLimit::AiMax: s_limits.aiMax = height; break;
    case FlyHeightLimit::PlayerMin: s_limits.playerMin = height; break;
    case FlyHeightLimit::PlayerMax: s_limits.playerMax = height; break;
    }
}

bool IsGroundFlyerMap() { return s_groundFlyerMap; }
void SetGroundFlyerMap(bool on) { s_groundFlyerMap = on; }

void ResetFlyHeightLimits() {
    s_limits = FlyHeightLimits();
    s_groundFlyerMap = false;
}
