// Stand-in for the prop generator's settings until props are built: the values are kept for whoever reads them.
#include "Source/world/PropSettings.h"

#include <cmath>

namespace {
float s_range = 1.0f;
float s_density = 1.0f;
bool s_shown = true;
float s_distanceScale = 1.0f;
}  // namespace

void SetPropRangeFactor(float factor) { s_range = factor; }
void SetPropDensity(float density) { s_density = density; }
void SetPropsShown(bool shown) { s_shown = shown; }
float GetPropRangeFactor() { return s_range; }
float GetPropDensity() { return s_density; }
bool ArePropsShown() { return s_shown; }
void ResetPropSettings() {
    s_range = 1.0f;
    s_density = 1.0f;
    s_shown = true;
}

void SetPropDistanceScale(float scale) {
    if (std::isfinite(scale)) s_distanceScale = scale;
}
float GetPropDistanceScale() { return s_distanceScale; }
