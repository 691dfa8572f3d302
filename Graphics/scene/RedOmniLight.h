// RedOmniLight: a point light with a range; its fixed-function record gives
// the colour at half the range (attenuation 1/d², the colour scaled by
// (range/2)²). The setters keep the record and the inverse ranges in step;
// transform_ is world to the light's unit sphere.
//
//   RedOmniLight lamp; lamp.SetColor(c); lamp.SetPosition(p); lamp.SetRange(10);
#pragma once

#include "Graphics/scene/RedLight.h"
#include "platform/d3d9/D3D9.h"

class RedOmniLight : public RedLight {
public:
    RedOmniLight();

    bool IsVisibleFrom(const RedCamera&) const override { return true; }
    bool AffectsSphere(const Vector3&, float) const override { return true; }
    void SetPosition(const Vector3& position);
    void SetRange(float range);

    float range_ = 0.0f;
    bool transformDirty_ = true;

protected:
    void ColorChanged() override;
};
