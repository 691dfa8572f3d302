// ScreenFilterEffect: a timed flat-coloured flash over a view (layer 9): fade
// in, hold, fade out. Each view (0 or 1) has its own record; a new flash
// replaces the running one at once. The damage handling flashes a hurt
// player's view red (StartScreenFlash, objects/DamageServices.h).
//
//   ScreenFilterEffect::Get()->Flash(0, 0.3f, 0.0f, 0.3f, 0x80DF2020);   // 0.3 s, alpha 128 fading out
//   ... Update(dt) each frame advances the records, Render draws the current view's ...
//
// Times run on the render clock from the level's load. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/KeptScreenQuad.h"
#include "Source/effects/OvEffect.h"
#include "base/FrameTimer.h"

class pcRedShader;

class ScreenFilterEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0xE32EAA23u;
    static constexpr int kViews = 2;
    enum State : uint32_t { kIdle = 0, kHold = 1, kFadeIn = 2, kFadeOut = 4 };

    struct FlashRecord {
        uint32_t state = kIdle;
        float start = 0.0f, fadeInEnd = 0.0f, fadeOutStart = 0.0f, end = 0.0f;   // seconds since the stamp
        float level = 0.0f;                                                      // 0..1
        uint32_t texture = 0;
        uint32_t colour = 0;   // ARGB
    };

    ScreenFilterEffect();
    ~ScreenFilterEffect() override;
    static ScreenFilterEffect* Get();

    // Duration, fade in and fade out in seconds (not finite: 0); a negative
    // fade in starts at full level; a fade out longer than the duration holds
    // until the next flash. Views outside 0..1 are ignored.
    void Flash(int view, float duration, float fadeIn, float fadeOut, uint32_t colour);
    const FlashRecord& GetRecord(int view) const;

    void Update(float dt) override;
    void Render(uint32_t flags) override;
    bool DrawsInReflection() const override { return false; }
    void OnLevelLoaded() override;
    void OnLevelUnloaded() override;
    void SetProperty(ChunkCursor& scope) override;

private:
    float Now() const;

    pcRedShader* shader_ = nullptr;
    FrameTimer clock_;
    FlashRecord records_[kViews];
    KeptScreenQuad quad_;
};
