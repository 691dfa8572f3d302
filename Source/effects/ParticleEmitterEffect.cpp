#include "Source/effects/ParticleEmitterEffect.h"

#include <new>

#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/EffectManagers.h"

namespace {
ParticleEmitterEffect* s_effect = nullptr;
}

ParticleEmitterEffect* ParticleEmitterEffect::Get() { return s_effect; }

OvEffectClass* ParticleEmitterEffect::CreateClass(ChunkCursor&) { return nullptr; }

void CreateParticleEmitterEffect() { s_effect = new (std::nothrow) ParticleEmitterEffect; }

void DestroyParticleEmitterEffect() {
    delete s_effect;
    s_effect = nullptr;
}

void ResetParticleEmitterSettings() {}
void ReleaseParticleEmitters() {}
