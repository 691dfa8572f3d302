// The mission's flight heights: the lowest and highest height of
// computer-flown flyers (also read by the AI) and of players' flights (also
// read by the soldiers), and the ground-flyer-map flag of the flyers' path
// following. The mission script sets them ("SetMinFlyHeight" and kin,
// "SetGroundFlyerMap"); a level unload restores the defaults.
//
//   SetFlyHeightLimit(FlyHeightLimit::AiMax, 120.0f);
//   float top = GetFlyHeightLimits().playerMax;
//
// Main thread only.
#pragma once

enum class FlyHeightLimit : int { AiMin = 0, AiMax, PlayerMin, PlayerMax };

struct FlyHeightLimits {
    float aiMin = 0.0f;
    float aiMax = 200.0f;
    float playerMin = 0.0f;
    float playerMax = 200.0f;
};

const FlyHeightLimits& GetFlyHeightLimits();
// A height that is not finite is ignored.
void SetFlyHeightLimit(FlyHeightLimit which, float height);
bool IsGroundFlyerMap();
void SetGroundFlyerMap(bool on);
void ResetFlyHeightLimits();
