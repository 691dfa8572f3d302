// MotionBlurEffect: a frame-feedback blur (layer 9, after the bloom). While a
// local player's view asks for it, the previous frame's image is laid over
// the new one through the screen mask at alpha amount x 255, so fast
// movement leaves a trail. A request lasts one frame: the game update
// cancels view 0 at the start of every frame.
//
//   MotionBlurEffect::Request(0, 0.8f);   // during the game update
//   ... the view's layer 9 draws the previous frame at alpha 204 ...
//
// Requests are per view (0 or 1; others are ignored; an amount that is not
// finite counts 0). Nothing shows unless the renderer keeps the previous
// frame (IsPreviousFrameKept). Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"

class pcRedShader;

class MotionBlurEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0xF744F3B2u;
    static constexpr uint32_t kSortKey = 10011u;
    static constexpr uint32_t kMaskTexture = 0xF745F270u;
    static constexpr int kViews = 2;

    static void Request(int view, float amount);
    static void Cancel(int view);
    // The view's amount (0: none) and whether a request stands.
    static float GetAmount(int view);
    static bool IsRequested(int view);

    MotionBlurEffect();
    ~MotionBlurEffect() override;
    static MotionBlurEffect* Get();

    void Render(uint32_t flags) override;
    bool DrawsInReflection() const override { return false; }
    void OnLevelLoaded() override;
    void OnLevelUnloaded() override;
    void SetProperty(ChunkCursor& scope) override;

    pcRedShader* GetShader() const { return shader_; }

private:
    pcRedShader* shader_ = nullptr;
};
