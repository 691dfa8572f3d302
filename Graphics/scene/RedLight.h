// RedLight: the base of the scene's lights (ambient, directional, omni,
// spot; RedAmbientLight.h and the others). Each is a light record
// (Graphics/PC/LightRecord.h) whose fields the draw path reads through the
// LightSet that names it; the light manager keeps the lights in its lists
// through the two links.
//
//   RedOmniLight* omni = new RedOmniLight;
//   omni->SetColor(Vector4(1, 0.5f, 0, 1)); omni->SetPosition(p); omni->SetRange(20);
//   if (omni->flags_ & kLightShadowCaster) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/LightRecord.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DXMath.h"

class RedCamera;

class RedLight : public LightRecord {
public:
    explicit RedLight(uint32_t type);
    virtual ~RedLight();
    RedLight(const RedLight&) = delete;
    RedLight& operator=(const RedLight&) = delete;

    virtual bool IsVisibleFrom(const RedCamera&) const { return false; }
    virtual bool AffectsSphere(const Vector3&, float) const { return false; }
    // World to the light's projected-texture space as last built (transform_).
    const Matrix4& GetTransform() const { return transform_; }

    void SetColor(const Vector4& colour) { colour_ = colour; ColorChanged(); }
    const Vector4& Color() const { return colour_; }

    KtlList<RedLight>::Node activeLink_{this};
    KtlList<RedLight>::Node visibleLink_{this};

protected:
    // The kinds rebuild their fixed-function record.
    virtual void ColorChanged() {}
};

// Shared by the omni and spot lights. The fixed-function record's range and
// colours of a light of this range: Range (range/2)² × range,
// Diffuse = Specular = the colour × (range/2)², alpha kept.
void SetRangeScaledRecord(D3DLIGHT9& record, const Vector4& colour, float range);
// Inverse range and its square: FLT_MAX for a range <= 0.
float LightInverseRange(float range);
float LightInverseRangeSquared(float range);
