// BlurEffect: softens the whole view (layer 7). The view is shrunk into render
// target 0, filtered into render target 1 through eight taps and laid back
// over the view with alpha strength x 255. A level switches it on through its
// "fx__" settings ("enable", strength, scale); made disabled.
//
//   CreateAllEffects();                        // makes it, OnLevelLoaded makes its shaders
//   BlurEffect::Get()->Render(0);              // from layer 7 of each view
//
// Draws nothing in the reflection pass or without pixel shaders. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/KeptScreenQuad.h"
#include "Source/effects/OvEffect.h"

class pcRedShader;

class BlurEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0x6BFBD198u;
    static constexpr uint32_t kStrengthKey = 0x7E1194B8u;
    static constexpr uint32_t kScaleKey = 0x7E6C7187u;
    static constexpr float kDefaultStrength = 0.25f;
    static constexpr float kDefaultScale = 0.25f;

    BlurEffect();
    ~BlurEffect() override;
    static BlurEffect* Get();

    void Render(uint32_t flags) override;
    bool DrawsInReflection() const override { return false; }
    void OnLevelLoaded() override;
    void OnLevelUnloaded() override;
    void SetProperty(ChunkCursor& scope) override;

    float GetStrength() const { return strength_; }
    float GetScale() const { return scale_; }
    pcRedShader* GetFilterShader() const { return filter_; }
    pcRedShader* GetCompositeShader() const { return composite_; }
    // The scale held so that the shrunk viewport fits render targets 0 and 1.
    float FittedScale(float width, float height) const;

private:
    pcRedShader* filter_ = nullptr;
    pcRedShader* composite_ = nullptr;
    float strength_ = kDefaultStrength;
    float scale_ = kDefaultScale;
    KeptScreenQuad filterQuad_, compositeQuad_;
};
