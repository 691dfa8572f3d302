// LightBeam: a soft cone of light from a source point along a direction (a
// searchlight, a lamp's shaft) or, with no length, a round glow, with a lens
// flare at its source that brightens as the camera looks into the beam. A
// "LightBeam" record makes one as a class (LightBeamEffect.h); its
// CreateInstance makes a ManagedLightBeam (a scene object) from it. Owners
// (holograms, light entities) also hold beams of their own and draw them.
//
//   LightBeam* beam = new LightBeam;            // length 10, radii 1, tail 1, white
//   beam->SetSourceRadius(0.4f);                // source half-radii 0.2, flare size 0.4
//   beam->SetEndRadius(3.0f);                   // end half-radii 1.5
//   beam->PlaceAtPoint(&frame, false);          // origin and direction are in this frame
//   beam->Activate();                           // the flare shows
//   DrawLightBeam(LightBeamEffect::Get(), beam, renderFlags);   // from the owner's render
//
// A beam is long (drawn as a cone or glow) when it has a length or two
// positive end radii, else short (its flare alone); OnBecameLong and
// OnBecameShort tell a subclass when that changes while it is active. A beam
// made by `new` is its maker's (out of the effect instances' live list); the
// copies CreateInstance makes are the effect system's. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/LensFlare.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "platform/d3d9/D3DXMath.h"

class LightBeamEffect;

class LightBeam : public OvEffectClass, public OvEffectObject {
public:
    LightBeam();
    ~LightBeam() override;

    // A managed copy, activated (null when memory runs out).
    OvEffectObject* CreateInstance() override;

    virtual void SetOrigin(const Vector3& p);
    // Not normalised.
    virtual void SetDirection(const Vector3& v);
    // Below or at 0: no cone.
    virtual void SetLength(float v);
    virtual void SetFromTo(const Vector3& from, const Vector3& to);
    // The beam's effect instance to `p`, length 0 and direction (0, 1, 0).
    virtual void SetPoint(const Vector3& p);
    // Source half-radii a/2 and b/2; flare size a/2 + b/2.
    virtual void SetSourceRadii(float a, float b);
    // Flare size w; both source half-radii w/2.
    virtual void SetSourceRadius(float w);
    // End half-radii a/2 and b/2 when both are positive, else both 0.
    virtual void SetEndRadii(float a, float b);
    virtual void SetEndRadius(float w);
    virtual void SetTail(float v);
    virtual void ClearHiddenViews();
    // View n (taken mod 32; negative views are none) keeps the beam and its flare out.
    virtual void SetHiddenInView(int view, bool hidden);
    virtual bool IsHiddenInView(int view) const;
    virtual void OnBecameLong() {}
    virtual void OnBecameShort() {}

    bool IsActive() const override { return active_; }
    void Activate() override;
    void Deactivate() override;
    // The flare to the origin in the new world matrix.
    void OnTransformChanged() override;

    // The colour (ARGB); the flare takes it with alpha x intensity.
    void SetColor(uint32_t argb);
    // Colour alpha x intensity for the flare and the glow; the flare's alpha follows.
    void SetIntensity(float intensity);
    void SetEndFactor(float v) { endFactor_ = v; }
    void SetBeamBrightness(float v) { brightness_ = v; }
    // For the beam and its flare.
    void SetRangeSquared(float r2);
    void SetFlareConeCosine(float k) { flareCone_ = k; }

    bool IsLong() const { return length_ > 0.0f || (endRadius_[0] > 0.0f && endRadius_[1] > 0.0f); }
    // The beam's bounding sphere in its own frame: the centre, and the radius through `radius`.
    Vector3 GetEndPoint(float* radius) const;

    const Vector3& GetOrigin() const { return origin_; }
    const Vector3& GetDirection() const { return direction_; }
    uint32_t GetColor() const { return colour_; }
    float GetLength() const { return length_; }
    float GetSourceRadius(int axis) const { return sourceRadius_[axis & 1]; }
    float GetEndRadius(int axis) const { return endRadius_[axis & 1]; }
    float GetTail() const { return tail_; }
    float GetEndFactor() const { return endFactor_; }
    float GetRangeSquared() const { return rangeSquared_; }
    float GetIntensity() const { return intensity_; }
    float GetBeamBrightness() const { return brightness_; }
    float GetFlareConeCosine() const { return flareCone_; }
    LensFlare& GetFlare() { return flare_; }
    const LensFlare& GetFlare() const { return flare_; }
    // The colour with alpha int(alpha x intensity).
    uint32_t FlareColor() const;

    // Everything CreateInstance copies from a class (the flare as a lens-flare copy; the flare cone stays 0.5).
    void CopySettings(const LightBeam& from);

protected:
    // `listed`: in the effect instances' live list (the effect system's), else the maker's.
    explicit LightBeam(bool listed);

private:
    // The switches between long and short while active.
    void BecomeShort();
    void BecomeLong();

    LensFlare flare_;
    Vector3 origin_{0.0f, 0.0f, 0.0f};
    Vector3 direction_{0.0f, 1.0f, 0.0f};
    uint32_t colour_ = 0xFFFFFFFFu;
    float length_ = 10.0f;
    float sourceRadius_[2] = {1.0f, 1.0f};
    float endRadius_[2] = {1.0f, 1.0f};
    float tail_ = 1.0f;
    float endFactor_ = 0.2f;
    float rangeSquared_ = 0.0f;
    float intensity_ = 1.0f;
    float brightness_ = 1.0f;
    float flareCone_ = 0.5f;
    bool active_ = false;
};

// Draws the beam for the current view with the effect's shader, submitting with `renderFlags`; sets the
// beam's flare colour and size on the way (nothing without an effect, a beam or a camera).
void DrawLightBeam(LightBeamEffect* effect, LightBeam* beam, uint32_t renderFlags);
