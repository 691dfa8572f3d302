/*
 * Class properties arrive as hash and text and are turned into the maximum and the recovery
 * threshold, each of which may move the other. The minimum is fed separately by ExtendMinimum and
 * is not touched by the other methods.
 */
#include "Source/objects/EnergyBarLimits.h"

#include <cstdio>

#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kMaximumProperty = HashName("EnergyBar");
constexpr uint32_t kThresholdFractionProperty = HashName("HeatThreshold");
constexpr uint32_t kThresholdProperty = 0xA733FBF5u;
constexpr uint32_t kThresholdPropertyAlias = 0xF03FFABBu;

// One float read with "%f"; false (and a debug line) when the text holds none.
bool ReadFloat(uint32_t propertyHash, const char* text, float* out) {
    if (text != nullptr && std::sscanf(text, "%f", out) == 1) return true;
    SK_LOG(LOG_WARNING, "energy limits property 0x%08X: no number in \"%s\"", propertyHash,
           text != nullptr ? text : "");
    return false;
}

}  // namespace

void EnergyBarLimits::Set(float newMaximum, float newThreshold) {
    maximum = newMaximum > 0.0f ? newMaximum : 0.0f;
    if (newThreshold < 0.0f) newThreshold = 0.0f;
    // Uses the maximum just stored, so Set(50, 80) gives a threshold of 50.
    if (newThreshold > maximum) newThreshold = maximum;
    threshold = newThreshold;
}

bool EnergyBarLimits::SetProperty(uint32_t propertyHash, const char* value) {
    float f = 0.0f;
    switch (propertyHash) {
    case kMaximumProperty:
        // Text without a number still returns true: the property was recognised, and the limits
        // stay as they were.
        if (!ReadFloat(propertyHash, value, &f)) return true;
        if (f < 0.0f) {
            maximum = 0.0f;
        } else {
            maximum = f;
            // The property read last wins: threshold 120 then maximum 100 leaves both at 100,
            // while the reverse order leaves both at 120.
            if (threshold > maximum) threshold = maximum;
        }
        return true;
    case kThresholdFractionProperty:
        if (!ReadFloat(propertyHash, value, &f)) return true;
        if (f >= 1.0f) {
            threshold = 0.0f;
        } else if (f <= 0.0f) {
            threshold = 1.0f;
        } else {
            // The text is turned round: "0.25" stores 0.75.
            threshold = 1.0f - f;
        }
        return true;
    case kThresholdProperty:
    case kThresholdPropertyAlias:
        if (!ReadFloat(propertyHash, value, &f)) return true;
        if (f < 0.0f) {
            threshold = 0.0f;
        } else {
            threshold = f;
            if (maximum < threshold) maximum = threshold;
        }
        return true;
    default:
        return false;
    }
}

void EnergyBarLimits::ExtendMinimum(float x) {
    // Keeps the lowest result in any call order: 30 then 20 leaves -30. A negative x changes
    // nothing.
    if (-x < minimum) minimum = -x;
}
