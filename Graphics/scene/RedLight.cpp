#include "Graphics/scene/RedLight.h"

#include <cfloat>

RedLight::RedLight(uint32_t type) { type_ = type; }

RedLight::~RedLight() = default;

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
