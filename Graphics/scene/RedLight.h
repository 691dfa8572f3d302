// RedLight: the base of the scene's lights (ambient, directional, omni,
// spot; RedAmbientLight.h and the others). Each is a light record
// (Graphics/PC/LightRecord.h) whose fields the draw path reads through the
// LightSet that names it; the light manager keeps the lights in its lists
// through the two links. The kinds keep their derived values (inverse
// ranges, cone cosines, the fixed-function record) in step with every
// setter; the projection matrices wait for GetTransform.
//
//   RedOmniLight* lamp = new RedOmniLight(p, 12.0f, Vector4(1, 0, 0, 1));   // the "RedOmniLight" pool
//   if (lamp->IsVisibleFrom(camera) && lamp->AffectsSphere(c, r)) ...
//   const Matrix4& m = lamp->GetTransform();   // rebuilt when a setter moved it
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
    // Deactivates the light.
    virtual ~RedLight();
    RedLight(const RedLight&) = delete;
    RedLight& operator=(const RedLight&) = delete;

    // Joins the tail of the manager's active list (kLightActive); a second call does nothing.
    void Activate();
    // Leaves the active list and the visible list it is filed in (kLightActive
    // off); a walk of the active list may go on from the removed light's successor.
    void Deactivate();
    bool IsActive() const { return (flags_ & kLightActive) != 0; }

    // The light's outline through the debug drawing, in its colour.
    virtual void DebugDraw() {}
    virtual bool IsVisibleFrom(const RedCamera&) const { return false; }
    virtual bool AffectsSphere(const Vector3&, float) const { return false; }
    // World to the light's projected-texture space (rebuilt first when a setter moved it).
    virtual const Matrix4& GetTransform() { return transform_; }

    const Vector4& Color() const { return colour_; }

    KtlList<RedLight>::Node activeLink_{this};
    KtlList<RedLight>::Node visibleLink_{this};
    // Membership of the manager's list of the level's own lights (AdoptLevelLight).
    KtlList<RedLight>::Node levelLink_{this};
};

// Shared by the omni and spot lights. The fixed-function record's range and
// colours of a light of this range: Range (range/2)² × range,
// Diffuse = Specular = the colour × (range/2)², alpha kept.
void SetRangeScaledRecord(D3DLIGHT9& record, const Vector4& colour, float range);
// Inverse range and its square: FLT_MAX for a range <= 0.
float LightInverseRange(float range);
float LightInverseRangeSquared(float range);
// A light's colour as the debug drawing's 0xAARRGGBB: each channel the integer part of channel × 255 (clamped).
uint32_t LightDebugColor(const Vector4& colour);
// Colour bytes blue, green, red, alpha to red, green, blue, alpha in 0..1.
Vector4 ColorToVector4(const uint8_t bgra[4]);
// A unit direction from `d`: as given when its length² is within 0.0001 of 1,
// else normalised; false (out untouched, a warning) for a zero or non-finite vector.
bool NormalizeLightDirection(const Vector3& d, Vector3* out);
