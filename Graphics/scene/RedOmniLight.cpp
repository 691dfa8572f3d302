#include "Graphics/scene/RedOmniLight.h"

RedOmniLight::RedOmniLight() : RedLight(kLightOmni) {
    inverseRange_ = LightInverseRange(0.0f);
    inverseRangeSquared_ = LightInverseRangeSquared(0.0f);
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
