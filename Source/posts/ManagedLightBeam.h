// ManagedLightBeam: a light beam that is also a scene object. The scene
// sorts and culls it by a bounding sphere that every change of the beam's
// geometry keeps up to date, and draws it through Render; the beam is in the
// scene exactly while it is active and has something to draw (a positive
// length, or two positive end radii).
//
//   ManagedLightBeam beam;                  // by value in its owner, or new for a free-standing one
//   beam.SetRadii(2.0f, 6.0f);              // start half-radii 1 and 3, flare size 4
//   beam.SetLength(10.0f);
//   beam.PlaceAtPoint(frame, false);
//   beam.Activate();                        // into the scene (OnShow); Deactivate takes it out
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
    ~ManagedLightBeam() override = default;

    void SetPosition(const Vector3& position);
    void SetDirection(const Vector3& direction);
    void SetLength(float length);
    void SetFromTo(const Vector3& from, const Vector3& to);
    // At the point, with no length and pointing up.
    void SetPoint(const Vector3& point);
    // Start half-radii a/2 and b/2; flare size a/2 + b/2.
    void SetRadii(float a, float b);
    // Flare size r; both start half-radii r/2.
    void SetRadius(float r);
    void SetEndRadii(float a, float b);
    void SetEndRadius(float r);
    void SetExtraLength(float length);
    void ClearFlags();
    // Bit (n mod 32) of the beam's and the flare's flag words.
    void SetFlag(int n, bool on);
    bool TestFlag(int n) const;
    void SetFlareColor(uint32_t color) { flareColor_ = color; }
    void SetFactors(float a, float b);

    void PlaceAtPoint(const Matrix4& matrix, bool follow);
    // Shown while active and with something to draw.
    void Activate();
    void Deactivate();
    // Into the scene with fresh bounds (nothing when already there); out of it.
    void OnShow();
    void OnHide();

    void Render(int level, float alpha, uint32_t passFlags) override;
    const Matrix4& GetTransform() const override { return LightBeam::GetMatrix(); }

    const Vector3& GetLocalPosition() const { return position_; }
    const Vector3& GetDirection() const { return direction_; }
    float GetStartHalfRadius(int i) const { return startHalf_[i & 1]; }
    float GetEndRadius(int i) const { return endRadii_[i & 1]; }
    float GetFlareSize() const { return flareSize_; }
    uint32_t GetFlagWord() const { return flags_; }
    uint32_t GetFlareFlagWord() const { return flareFlags_; }
    uint32_t GetFlareColor() const { return flareColor_; }
    float GetFactorA() const { return factorA_; }
    float GetFactorB() const { return factorB_; }
    // A point of the beam in its own frame and the radius of a sphere about it holding the beam.
    Vector3 GetEndPoint(float* radius) const;
    bool HasSomethingToDraw() const;

private:
    void RefreshBounds();
    void ComputeBounds();
    void UpdateShown();

    Vector3 position_{0, 0, 0};
    Vector3 direction_{0, 1, 0};
    float startHalf_[2] = {0.0f, 0.0f};
    float endRadii_[2] = {0.0f, 0.0f};
    float flareSize_ = 0.0f;
    float factorA_ = 0.2f;
    float factorB_ = 1.0f;
    uint32_t flareColor_ = 0xFFFFFFFFu;
    uint32_t flags_ = 0;
    uint32_t flareFlags_ = 0;
};
