/*
 * Links lights into and out of the manager's lists and holds the colour, range and direction
 * conversions for them. Activate and Deactivate change activeLink_ and kLightActive together. The
 * destructor unhooks all three embedded links, so no list keeps a node in freed memory.
 */
#include "Graphics/scene/RedLight.h"

#include <cfloat>
#include <cmath>

#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/LightSelection.h"
#include "base/Log.h"

RedLight::RedLight(uint32_t type) { type_ = type; }

RedLight::~RedLight() {
    Deactivate();
    if (levelLink_.IsListed()) levelLink_.list->Remove(&levelLink_);
}

void RedLight::Activate() {
    if ((flags_ & kLightActive) != 0) return;
    if (activeLink_.IsListed()) activeLink_.list->Remove(&activeLink_);
    GetActiveLightList().InsertTail(&activeLink_, this);
    flags_ |= kLightActive;
}

void RedLight::Deactivate() {
    if (activeLink_.IsListed()) activeLink_.list->Remove(&activeLink_);
    if (visibleLink_.IsListed()) {
        visibleLink_.list->Remove(&visibleLink_);
        // Reported only when the light really was in a visible list; otherwise that set has not
        // changed.
        MarkVisibleLightsChanged();
    }
    flags_ &= ~kLightActive;
}

float LightInverseRange(float range) { return range > 0.0f ? 1.0f / range : FLT_MAX; }

float LightInverseRangeSquared(float range) {
    if (range <= 0.0f) return FLT_MAX;
    const float inverse = 1.0f / range;
    return inverse * inverse;
}

void SetRangeScaledRecord(D3DLIGHT9& record, const Vector4& colour, float range) {
    // A range of 4 gives a scale of 4: Range becomes 16 and a red of 0.5 becomes 2.
    const float half = range * 0.5f, scale = half * half;
    record.Range = scale * range;
    record.Diffuse = {colour.x * scale, colour.y * scale, colour.z * scale, colour.w};
    record.Specular = record.Diffuse;
}

uint32_t LightDebugColor(const Vector4& colour) {
    const auto byte = [](float c) -> uint32_t {
        const float v = c * 255.0f;
        // The negated test sends NaN to 0 instead of into the cast; a channel of 0.5 gives 127.
        return !(v > 0.0f) ? 0u : v >= 255.0f ? 255u : static_cast<uint32_t>(v);
    };
    return byte(colour.w) << 24 | byte(colour.x) << 16 | byte(colour.y) << 8 | byte(colour.z);
}

Vector4 ColorToVector4(const uint8_t bgra[4]) {
    constexpr float k = 1.0f / 255.0f;
    return Vector4(bgra[2] * k, bgra[1] * k, bgra[0] * k, bgra[3] * k);
}

bool NormalizeLightDirection(const Vector3& d, Vector3* out) {
    const float lengthSquared = d.x * d.x + d.y * d.y + d.z * d.z;
    // Also refuses a vector so long that its squared length overflows to infinity.
    if (!std::isfinite(lengthSquared) || !(lengthSquared > 0.0f)) {
        SK_LOG(LOG_WARNING, "light: direction (%g, %g, %g) is not a direction: the previous one is kept",
               static_cast<double>(d.x), static_cast<double>(d.y), static_cast<double>(d.z));
        return false;
    }
    // A nearly unit vector is copied unchanged; (0, 0, 2) has squared length 4 and is scaled by
    // 0.5.
    if (std::fabs(lengthSquared - 1.0f) <= 0.0001f) *out = d;
    else *out = d * (1.0f / std::sqrt(lengthSquared));
    return true;
}
