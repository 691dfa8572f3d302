// LightRecord: what the draw path reads of one light, as a plain record: its
// kind and flags, its colour, the kind's geometry (direction; position and
// inverse range squared; the spot cone), its fixed-function record and the
// world-to-projected-texture transform as last built. The scene's lights
// (Graphics/scene/RedLight.h and its kinds) are light records and keep these
// fields in step with their setters; a LightSet (LightSet.h) names the
// records that light one object.
//
//   const LightRecord* sun = set.directional[0];
//   if (sun != nullptr && sun->type_ == kLightDirectional) Use(sun->direction_);
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DXMath.h"

// Flag bits.
constexpr uint32_t kLightViewMask = 0xFF;        // bit v hides the light from view v
constexpr uint32_t kLightStatic = 0x100;         // baked into static geometry
constexpr uint32_t kLightShadowCaster = 0x200;
constexpr uint32_t kLightActive = 0x400;
constexpr uint32_t kLightSpecular = 0x800;
constexpr uint32_t kLightLevelProperty = 0x1000;

enum RedLightType : uint32_t { kLightAmbient = 0, kLightDirectional = 1, kLightOmni = 2, kLightSpot = 3 };

struct LightRecord {
    uint32_t flags_ = 0;
    uint32_t id_ = 0;
    uint32_t type_ = kLightAmbient;
    uint32_t texture_ = 0;
    uint32_t addressMode_ = 3;   // D3DTADDRESS_CLAMP
    Vector4 colour_;
    // Ambient: the colours of light from above and from below.
    Vector4 topColour_;
    Vector4 bottomColour_;
    // Directional and spot.
    Vector3 direction_;
    // Omni and spot.
    Vector3 position_;
    float inverseRange_ = 0.0f;
    float inverseRangeSquared_ = 0.0f;
    // Spot: cosines of the half cone angles, the falloff, lit from both sides.
    float cosInner_ = 1.0f;
    float cosOuter_ = 1.0f;
    float falloff_ = 1.0f;
    bool twoSided_ = false;
    // Directional, omni and spot.
    D3DLIGHT9 fixedFunction_{};
    // World to the light's projected-texture space; the identity for ambient light.
    Matrix4 transform_ = Matrix4::Identity();

    // 1.0 when the shadow-caster flag is set, else 0.
    float ShadowCasterWeight() const { return (flags_ & kLightShadowCaster) != 0 ? 1.0f : 0.0f; }
    // The fixed-function record of a directional, omni or spot light, else null.
    const D3DLIGHT9* FixedFunctionRecord() const {
        return type_ == kLightDirectional || type_ == kLightOmni || type_ == kLightSpot ? &fixedFunction_ : nullptr;
    }
};
