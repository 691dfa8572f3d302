#include "Graphics/scene/RedSpotLight.h"

#include <cmath>

RedSpotLight::RedSpotLight() : RedLight(kLightSpot) {
    inverseRange_ = LightInverseRange(0.0f);
    inverseRangeSquared_ = LightInverseRangeSquared(0.0f);
    fixedFunction_.Type = D3DLIGHT_SPOT;
    fixedFunction_.Falloff = falloff_;
    fixedFunction_.Attenuation2 = 1.0f;
}

void RedSpotLight::SetPosition(const Vector3& position) {
    position_ = position;
    fixedFunction_.Position = {position.x, position.y, position.z};
    projectionDirty_ = true;
}

void RedSpotLight::SetDirection(const Vector3& direction) {
    direction_ = direction;
    fixedFunction_.Direction = {direction.x, direction.y, direction.z};
    projectionDirty_ = true;
}

void RedSpotLight::SetRange(float range) {
    range_ = range;
    inverseRange_ = LightInverseRange(range);
    inverseRangeSquared_ = LightInverseRangeSquared(range);
    slantRange_ = cosOuter_ != 0.0f ? range / cosOuter_ : 0.0f;
    projectionDirty_ = true;
    ColorChanged();
}

void RedSpotLight::SetCone(float innerAngle, float outerAngle) {
    tanInner_ = std::tan(innerAngle * 0.5f);
    tanOuter_ = std::tan(outerAngle * 0.5f);
    cosInner_ = std::cos(innerAngle * 0.5f);
    cosOuter_ = std::cos(outerAngle * 0.5f);
    slantRange_ = cosOuter_ != 0.0f ? range_ / cosOuter_ : 0.0f;
    fixedFunction_.Phi = outerAngle;
    fixedFunction_.Theta = 0.0f;
    projectionDirty_ = true;
}

void RedSpotLight::SetFalloff(float falloff) {
    falloff_ = falloff;
    fixedFunction_.Falloff = falloff;
}

void RedSpotLight::ColorChanged() { SetRangeScaledRecord(fixedFunction_, colour_, range_); }
