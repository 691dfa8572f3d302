/*
 * Keeps the single emitter effect manager in a file-local pointer and hands class records to
 * ReadParticleEmitterClass. Create and destroy come in pairs, since a second create would
 * overwrite the pointer; if allocation fails, Get returns null.
 */
#include "Source/effects/ParticleEmitterEffect.h"

#include <new>

#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/ParticleEmitterClass.h"
#include "Source/effects/ParticleEmitterObject.h"

namespace {
ParticleEmitterEffect* s_effect = nullptr;
}

ParticleEmitterEffect* ParticleEmitterEffect::Get() { return s_effect; }

OvEffectClass* ParticleEmitterEffect::CreateClass(ChunkCursor& scope) { return ReadParticleEmitterClass(scope, 0); }

void CreateParticleEmitterEffect() { s_effect = new (std::nothrow) ParticleEmitterEffect; }

void DestroyParticleEmitterEffect() {
    delete s_effect;
    s_effect = nullptr;
}

// The proxy's emission state (the level unload).
void ReleaseParticleEmitters() { ParticleEmitterObject::ReleaseProxy(); }
