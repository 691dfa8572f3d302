// WindEffect: the level's wind ("Wind"). Its "effect" record gives a base
// velocity, the size of the gusts and how fast a gust is reached; while
// enabled the current wind eases from one random target around the base to
// the next over 1 / rate seconds and rests for half that time. It draws
// nothing. Rain and snow read the current wind every frame.
//
//   Vector3 w = WindEffect::GetCurrentWind();   // zero without a manager or a record
//
// One instance per level, made and destroyed with the other managers
// (CreateWindEffect, EffectManagers.h). Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class WindEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = HashName("Wind");
    static_assert(kNameHash == 0x1414F107u);
    static constexpr uint32_t kVelocityKey = HashName("velocity");
    static constexpr uint32_t kVariationKey = HashName("VelocityRange");
    static constexpr uint32_t kBlendRateKey = 0xECEC52A4u;

    WindEffect();
    static WindEffect* Get();
    // The current wind of the level's manager; zero without one.
    static Vector3 GetCurrentWind();

    // Base velocity (3 numbers), variation and blend rate (a value that is not
    // finite keeps the one before) and "enable"; then the wind restarts at the base.
    void SetProperty(ChunkCursor& scope) override;
    // A blend rate at or below 0 keeps the current wind.
    void Update(float dt) override;
    bool DrawsInReflection() const override { return false; }

    const Vector3& GetBase() const { return base_; }
    const Vector3& GetCurrent() const { return current_; }
    const Vector3& GetTarget() const { return target_; }
    float GetVariation() const { return variation_; }
    float GetBlendRate() const { return blendRate_; }

private:
    void DrawTarget();

    Vector3 base_{0, 0, 0};
    float variation_ = 0.0f;
    float blendRate_ = 0.0f;
    float blend_ = 0.0f;
    Vector3 previous_{0, 0, 0};
    Vector3 target_{0, 0, 0};
    Vector3 current_{0, 0, 0};
};
