#include "Graphics/scene/RedOmniLight.h"

#include <cfloat>

float LightInverseRange(float range) { return range > 0.0f ? 1.0f / range : FLT_MAX; }

float LightInverseRangeSquared(float range) {
    if (range <= 0.0f) return FLT_MAX;
    const float inverse = 1.0f / range;
    return inverse * inverse;
}

void SetRangeScaledRecord(D3DLIGHT9& record, const Vector4& colour, float range) {
    const float half = range * 0.5f, scale = half * half;
    record.Range = scale * range;
    record.Diffuse = {colour.x * scale, colour.y * scale, colour.z * scale, colour.w};
    record.Specular = record.Diffuse;
}

RedOmniLight::RedOmniLight()
    : RedLight(kLightOmni), inverseRange_(LightInverseRange(0.0f)), inverseRangeSquared_(LightInverseRangeSquared(0.0f)) {
    fixedFunction_.Type = D3DLIGHT_POINT;
    fixedFunction_.Falloff = 1.0f;
    fixedFunction_.Attenuation2 = 1.0f;
}

void RedOmniLight::SetPosition(const Vector3& position) {
    position_ = position;
    fixedFunction_.Position = {position.x, position.y, position.z};
    transformDirty_ = true;
}

void RedOmniLight::SetRange(float range) {
    range_ = range;
    inverseRange_ = LightInverseRange(range);
    inverseRangeSquared_ = LightInverseRangeSquared(range);
    transformDirty_ = true;
    ColorChanged();
}

void RedOmniLight::ColorChanged() { SetRangeScaledRecord(fixedFunction_, colour_, range_); }
