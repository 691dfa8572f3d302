// ShadowEffect: hands a level's shadow settings to the renderer (layer 3,
// "Shadow"): the object-shadow switches (the scene's shadows and the stencil
// shadows), on only while a single view is drawn, and each pass the shadow
// darkness. Its "effect" record gives the shadow flag, the darkness and
// "enable".
//
//   CreateAllEffects();                                   // made; OnLevelLoaded applies the view rule
//   ShadowEffect::Get()->SetShadowEnabled(false);         // both switches off
//   ShadowEffect::Get()->Render(0);                       // the darkness to the renderer
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"

class ShadowEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0x3A43C561u;   // "Shadow"
    static constexpr uint32_t kFlagKey = 0x1ED46057u;
    static constexpr uint32_t kDarknessKey = 0x8563E50Au;
    static constexpr float kDefaultDarkness = 0.5f;

    ShadowEffect();
    static ShadowEffect* Get();

    void OnLevelLoaded() override;
    void SetProperty(ChunkCursor& scope) override;
    void Render(uint32_t flags) override;

    // The effect and the renderer's two object-shadow switches.
    void SetShadowEnabled(bool on);
    bool GetShadowFlag() const { return flag_; }
    float GetDarkness() const { return darkness_; }

private:
    bool flag_ = false;
    float darkness_ = kDefaultDarkness;
};
