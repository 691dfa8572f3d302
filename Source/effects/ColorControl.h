// The colour-control screen effect (layer 9, draws nothing): the player's
// contrast, brightness and gamma options (0..1, 0.5 the identity) as the
// display's gamma ramp, set on the device only when they change. A hidden
// debug display on the screen shows the three curves. Made with the level's
// effects (CreateColorControl, EffectManagers.h) and gone with them.
//
//   if (ColorControl* c = GetColorControl()) {
//       c->SetParameter(contrast, 0);
//       c->SetParameter(brightness, 1);
//       c->Update(0.0f);                 // applies them at once
//   }
//
// While disabled (the loading display) Update does nothing and the device
// keeps its ramp. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedVectorElement.h"
#include "Source/effects/OvEffect.h"
#include "platform/d3d9/D3D9.h"

class ColorControl : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0x952BD04Du;
    enum Parameter { kContrast = 0, kBrightness = 1, kGamma = 2 };

    ColorControl();
    ~ColorControl() override;

    // Parameter 0 (contrast), 1 (brightness) or 2 (gamma), held to 0..1 (not
    // finite: 0); another index is ignored.
    void SetParameter(float value, int index);
    float GetParameter(int index) const;
    // Applies changed parameters to the device (the frame's step, or at once with 0).
    void Update(float dt) override;
    void Render(uint32_t) override {}
    bool DrawsInReflection() const override { return false; }
    // Parameters 0.5, the identity ramp on the device, the curve display built.
    void OnLevelLoaded() override;
    // Every record is read and ignored.
    void SetProperty(ChunkCursor& scope) override;

    // Updates run since the effect was made.
    int GetUpdateCount() const { return updates_; }
    const D3DGAMMARAMP& GetRamp() const { return ramp_; }
    // The curve display (hidden): axes, then the red, green and blue curves.
    RedScreenGroupElement& GetCurveDisplay() { return display_; }
    const RedVectorElement& GetCurve(int index) const { return lines_[index]; }

    // Entry i of the curve the three parameters give (computed in double, held to 0..65535).
    static uint16_t RampEntry(int i, float contrast, float brightness, float gamma);

private:
    void ApplyRamp();
    void DrawCurves();

    float parameters_[3] = {0.5f, 0.5f, 0.5f};
    float applied_[3] = {0.5f, 0.5f, 0.5f};
    D3DGAMMARAMP ramp_{};
    RedScreenGroupElement display_;
    RedVectorElement lines_[4];
    int updates_ = 0;
};

// Null while the level's effects do not exist.
ColorControl* GetColorControl();
