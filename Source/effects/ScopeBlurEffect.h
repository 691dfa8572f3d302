// ScopeBlurEffect: the blur around a weapon scope (layer 9), drawn for a view
// while its scope strength (0..255) is not 0. The scope display writes it:
// 255 when its scope opens, 0 when it closes. With stretch copies from
// textures and the post-processing switch the view is copied into a private
// 256 x 256 target, streaked along a diagonal into render target 0 and laid
// back through the screen mask; otherwise the surround is only darkened
// (black, alpha strength x 0.6).
//
//   ScopeBlurEffect::SetScopeStrength(0, 255);   // view 0's scope is up
//   CreateAllEffects();                          // the strengths start at 0 again
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"

class pcRedShader;
struct RedTexture;

class ScopeBlurEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0xF35CF5C6u;
    static constexpr uint32_t kMaskTexture = 0xF745F270u;
    static constexpr uint32_t kTargetSide = 256;
    static constexpr int kViews = 2;

    // Values above 255 are held to 255; views outside 0..1 are ignored.
    static void SetScopeStrength(int view, uint32_t strength);
    // 0 outside 0..1 and before any write.
    static uint32_t GetScopeStrength(int view);

    ScopeBlurEffect();
    ~ScopeBlurEffect() override;
    static ScopeBlurEffect* Get();

    void Render(uint32_t flags) override;
    bool DrawsInReflection() const override { return false; }
    void OnLevelLoaded() override;
    void OnLevelUnloaded() override;
    void SetProperty(ChunkCursor& scope) override;

    pcRedShader* GetFilterShader() const { return filter_; }
    pcRedShader* GetCompositeShader() const { return composite_; }
    RedTexture* GetTarget() const { return target_; }

private:
    void ReleaseResources();

    pcRedShader* filter_ = nullptr;
    pcRedShader* composite_ = nullptr;
    RedTexture* target_ = nullptr;
};
