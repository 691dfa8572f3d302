// RedSpotLight: a cone of light from an apex along an axis, optionally
// two-sided; keeps the cone's cosines and tangents, the inverse ranges and
// its fixed-function record (type spot) in step with the setters.
//
//   RedSpotLight torch; torch.SetCone(0.4f, 0.8f); torch.SetRange(30); torch.SetDirection(d);
#pragma once

#include "Graphics/scene/RedLight.h"
#include "platform/d3d9/D3D9.h"

class RedSpotLight : public RedLight {
public:
    RedSpotLight();

    bool IsVisibleFrom(const RedCamera&) const override { return true; }
    bool AffectsSphere(const Vector3&, float) const override { return true; }
    void SetPosition(const Vector3& position);
    void SetDirection(const Vector3& direction);
    void SetRange(float range);
    // Full inner and outer cone angles in radians.
    void SetCone(float innerAngle, float outerAngle);
    void SetFalloff(float falloff);

    float tanInner_ = 0.0f, tanOuter_ = 0.0f;
    float range_ = 0.0f;
    bool projectionDirty_ = true;
    float slantRange_ = 0.0f;

protected:
    void ColorChanged() override;
};
