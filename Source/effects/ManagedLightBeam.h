// ManagedLightBeam: a light beam that is also a scene object. The scene
// sorts and culls it by a bounding sphere that every change of the beam's
// geometry keeps up to date, and draws it through Render; the beam is in the
// scene exactly while it is active and long (a positive length, or two
// positive end radii). LightBeam::CreateInstance makes free-standing ones;
// light entities hold one by value.
//
//   ManagedLightBeam beam;                  // the holder's
//   beam.SetSourceRadii(2.0f, 6.0f);        // source half-radii 1 and 3, flare size 4
//   beam.SetLength(10.0f);
//   beam.PlaceAtPoint(&frame, false);
//   beam.Activate();                        // into the scene; Deactivate takes it out
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/effects/LightBeam.h"
#include "platform/d3d9/D3DXMath.h"

class ManagedLightBeam : public RedSceneObject, public LightBeam {
public:
    ManagedLightBeam();
    // `listed`: the effect system's (in the live list), else the holder's.
    explicit ManagedLightBeam(bool listed);
    ~ManagedLightBeam() override = default;

    void SetOrigin(const Vector3& p) override;
    void SetDirection(const Vector3& v) override;
    void SetLength(float v) override;
    void SetFromTo(const Vector3& from, const Vector3& to) override;
    void SetPoint(const Vector3& p) override;
    void SetSourceRadii(float a, float b) override;
    void SetSourceRadius(float w) override;
    void SetEndRadii(float a, float b) override;
    void SetEndRadius(float w) override;
    void SetTail(float v) override;
    void ClearHiddenViews() override;
    void SetHiddenInView(int view, bool hidden) override;
    bool IsHiddenInView(int view) const override;
    // Into the scene with fresh bounds (nothing when already there); out of it.
    void OnBecameLong() override;
    void OnBecameShort() override;
    void OnTransformChanged() override;

    void Render(int level, float alpha, uint32_t passFlags) override;
    const Matrix4& GetTransform() const override { return GetWorldMatrix(); }

    // The hidden views as this object keeps them (the flare keeps the same bits).
    uint32_t GetHiddenWord() const { return hidden_; }

private:
    void RefreshBounds();
    void ComputeBounds();

    uint32_t hidden_ = 0;
};
