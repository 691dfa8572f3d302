// RedLight: the base of the scene's lights (ambient, directional, omni,
// spot; RedAmbientLight.h and the others). The draw path reads the fields
// of the lights a LightSet names (LightSet.h); the light manager keeps them
// in its lists through the two links.
//
//   RedOmniLight* omni = new RedOmniLight;
//   omni->SetColor(Vector4(1, 0.5f, 0, 1)); omni->SetPosition(p); omni->SetRange(20);
//   if (omni->flags_ & kLightShadowCaster) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DXMath.h"

class RedCamera;

// Flag bits.
constexpr uint32_t kLightViewMask = 0xFF;        // bit v hides the light from view v
constexpr uint32_t kLightStatic = 0x100;         // baked into static geometry
constexpr uint32_t kLightShadowCaster = 0x200;
constexpr uint32_t kLightActive = 0x400;
constexpr uint32_t kLightSpecular = 0x800;
constexpr uint32_t kLightLevelProperty = 0x1000;

enum RedLightType : uint32_t { kLightAmbient = 0, kLightDirectional = 1, kLightOmni = 2, kLightSpot = 3 };

class RedLight {
public:
    explicit RedLight(uint32_t type);
    virtual ~RedLight();
    RedLight(const RedLight&) = delete;
    RedLight& operator=(const RedLight&) = delete;

    virtual bool IsVisibleFrom(const RedCamera&) const { return false; }
    virtual bool AffectsSphere(const Vector3&, float) const { return false; }
    // World to the light's projected-texture space; the identity in the base.
    virtual Matrix4 GetTransform() const;

    void SetColor(const Vector4& colour) { colour_ = colour; ColorChanged(); }
    const Vector4& Color() const { return colour_; }
    // 1.0 when the shadow-caster flag is set, else 0.
    float ShadowCasterWeight() const { return (flags_ & kLightShadowCaster) != 0 ? 1.0f : 0.0f; }

    uint32_t flags_ = 0;
    uint32_t id_ = 0;
    uint32_t type_;
    uint32_t texture_ = 0;
    uint32_t addressMode_ = 3;   // D3DTADDRESS_CLAMP
    Vector4 colour_;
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
