// A particle emitter class: what a level's "ParticleEmitter" record says of
// one particle effect: when and how many particles its instances emit, how
// they spawn (ParticleSpawnSettings.h), evolve (ParticleTransformerSet.h)
// and draw (ParticleDrawSettings.h), its sound and the classes that run
// alongside it (the next chain).
//
//   ParticleEmitterClass* c = ReadParticleEmitterClass(scope, 0);   // the record's scope
//   OvEffectObject* e = c->CreateInstance();      // a ParticleEmitterObject, activated
//   e->PlaceAtPointUpright(&point, false);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffectClass.h"
#include "Source/effects/ParticleDrawSettings.h"
#include "Source/effects/ParticleRange.h"
#include "Source/effects/ParticleSpawnSettings.h"
#include "Source/effects/ParticleTransformerSet.h"

class ChunkCursor;

class ParticleEmitterClass : public OvEffectClass {
public:
    static constexpr int kMaxNesting = 8;
    // Level-of-detail tables by radius: above 20 the large one, above 5 the medium one.
    enum LodTable : int32_t { kSmall = 0, kMedium = 1, kLarge = 2 };

    ParticleEmitterClass();
    ~ParticleEmitterClass() override;

    OvEffectObject* CreateInstance() override;
    // The seed of this class and of every class of its next chain.
    void SetSeed(uint32_t seed);
    void SetRadius(float radius);

    ParticleRange startDelay;
    ParticleRange batchInterval;
    ParticleRange batchSize;
    ParticleRange totalCount{-1.0f, 0.0f};
    ParticleRange colourFactor[4] = {{1.0f, 0}, {1.0f, 0}, {1.0f, 0}, {1.0f, 0}};
    ParticleRange sizeFactor{1.0f, 0};
    uint32_t seed = 0;
    ParticleSpawnSettings spawn;
    ParticleTransformerSet transformers;
    ParticleDrawSettings draw;
    int32_t lodTable = kSmall;
    float radius = 5.0f;
    uint8_t followEmitter = 0;
    uint8_t ignoreRotation = 0;
    ParticleEmitterClass* next = nullptr;   // owned
    // False when the class can never retire a batch (it then emits nothing).
    bool emits = true;
};

// A class from a "ParticleEmitter" scope (`depth` nested scopes deep; null beyond 8).
ParticleEmitterClass* ReadParticleEmitterClass(ChunkCursor& scope, int depth);
