// RedSpotLight: a cone of light from an apex along an axis, optionally
// two-sided (twoSided_, written by its owner); keeps the cone's cosines and
// tangents, the inverse ranges, the slant range and its fixed-function record
// (type spot) in step with the setters. The projection (world to the cone's
// projective texture coordinates: u / w and v / w in 0..1 across the outer
// cone) waits for GetTransform.
//
//   RedSpotLight torch(colour, axis, apex, 30.0f, 1.0f);   // cones pi/4 and pi/2
//   torch.SetOuterCone(0.8f);
//   if (torch.AffectsSphere(c, r)) ...
#pragma once

#include "Graphics/scene/RedLight.h"
#include "platform/d3d9/D3D9.h"

class RedSpotLight : public RedLight {
public:
    RedSpotLight(const Vector4& colour, const Vector3& direction, const Vector3& position, float range, float falloff);

    // Two cones (outer and inner) along the axis; along the reversed axis too when two-sided.
    void DebugDraw() override;
    bool IsVisibleFrom(const RedCamera& camera) const override;
    // The sphere meets the cone (either cone when two-sided).
    bool AffectsSphere(const Vector3& centre, float radius) const override;
    const Matrix4& GetTransform() override;

    void SetPosition(const Vector3& position);
    // As the directional light's: a zero or non-finite axis keeps the previous one.
    void SetDirection(const Vector3& direction);
    void SetRange(float range);
    void SetColor(const Vector4& colour);
    void SetFalloff(float falloff);
    // Full cone angles in radians.
    void SetInnerCone(float angle);
    void SetOuterCone(float angle);
    void UpdateProjection();

    float tanInner_ = 0.0f, tanOuter_ = 0.0f;
    float range_ = 0.0f;
    bool projectionDirty_ = true;
    float slantRange_ = 0.0f;
};
