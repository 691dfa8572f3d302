// ParticleEmitterEffect: the effect manager of particles, registered under
// "ParticleEmitter" (0xCEBB215F) in render layer 3. Every "fx__" record under
// that key comes to its CreateClass and becomes a ParticleEmitterClass; it
// draws nothing itself (each emitter instance is a scene object of its own).
//
//   CreateParticleEmitterEffect();     // the 25th manager of CreateAllEffects
//   ParticleEmitterEffect* e = ParticleEmitterEffect::Get();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"

class ParticleEmitterEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0xCEBB215Fu;

    ParticleEmitterEffect() : OvEffect(3, kNameHash) {}
    OvEffectClass* CreateClass(ChunkCursor& scope) override;

    // The level's manager (null outside a level).
    static ParticleEmitterEffect* Get();
};
