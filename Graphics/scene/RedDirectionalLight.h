// RedDirectionalLight: light from one direction, optionally bounded by a
// region, with its fixed-function record (type directional, diffuse and
// specular the colour) kept in step by the setters.
//
//   RedDirectionalLight sun; sun.SetColor(c); sun.SetDirection(Vector3(0, -1, 0));
#pragma once

#include "Graphics/scene/RedLight.h"
#include "platform/d3d9/D3D9.h"

class RedRegion;

class RedDirectionalLight : public RedLight {
public:
    RedDirectionalLight();

    bool IsVisibleFrom(const RedCamera&) const override { return true; }
    bool AffectsSphere(const Vector3&, float) const override { return true; }
    void SetDirection(const Vector3& direction);

    uint32_t regionId_ = 0;
    RedRegion* region_ = nullptr;
    bool projectionDirty_ = true;
    float offsetU_ = 0.0f, offsetV_ = 0.0f;
    float tileU_ = 1.0f, tileV_ = 1.0f;

protected:
    void ColorChanged() override;
};
