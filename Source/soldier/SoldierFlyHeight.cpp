/*
 * Keeps one program-wide height limit in a file-local variable: the setter drops NaN and
 * infinities, and the reset restores 200.
 */
#include "Source/soldier/SoldierFlyHeight.h"

#include <cmath>

namespace {
constexpr float kDefaultMaxPlayerFlyHeight = 200.0f;
float s_maxPlayerFlyHeight = kDefaultMaxPlayerFlyHeight;
}  // namespace

float GetMaxPlayerFlyHeight() { return s_maxPlayerFlyHeight; }

void SetMaxPlayerFlyHeight(float height) {
    if (std::isfinite(height)) s_maxPlayerFlyHeight = height;
}

void ResetMaxPlayerFlyHeight() { s_maxPlayerFlyHeight = kDefaultMaxPlayerFlyHeight; }
