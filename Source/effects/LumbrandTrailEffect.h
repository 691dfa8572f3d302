// LumbrandTrailEffect: the manager of blade trails ("LightSaberTrail"). It
// holds the "LightBeam" shader instance every trail's ribbon draws with
// (made at each level load, released at its unload); it makes no classes
// and draws nothing itself: the melee weapon draws its trails
// (DrawLumbrandTrail, LumbrandTrail.h).
//
//   CreateLumbrandTrailEffect();   // with the other managers (EffectManagers.h)
//   LumbrandTrailEffect::Get()->GetShader();
//
// Render layer 3. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "base/NameHash.h"

class pcRedShader;

class LumbrandTrailEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = HashName("LightSaberTrail");
    static constexpr uint32_t kPackedFormat = 0x1080;   // quantised position, colour: 12 bytes
    static constexpr uint32_t kFloatFormat = 0x0082;    // float position, colour: 16 bytes

    LumbrandTrailEffect();
    ~LumbrandTrailEffect() override;
    static LumbrandTrailEffect* Get();

    void OnLevelLoaded() override;
    void OnLevelUnloaded() override;
    bool DrawsInReflection() const override { return true; }

    pcRedShader* GetShader() const { return shader_; }
    uint32_t GetFormat() const { return format_; }

private:
    pcRedShader* shader_ = nullptr;
    uint32_t format_ = kFloatFormat;
};
