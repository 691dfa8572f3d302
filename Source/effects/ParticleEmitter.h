// The emission state of one particle emitter class in one instance (a
// ParticleEmitterObject keeps one per class of its chain): batches emitted
// so far, the drawn limit, colour and size factors, the seeds from which
// every batch and particle is regenerated, and the oldest snapshot of the
// path still needed. States come from the pool "ParticleEmitter" (512 unless
// the pool settings say otherwise).
//
//   ParticleEmitter* e = ParticleEmitter::Create(cls);   // with its next chain; null at capacity
//   bool finished = e->Step(age, position, velocity);
//   ParticleEmitter::Destroy(e);                         // and its chain
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundInstance.h"
#include "base/RandomGenerator.h"

class MemoryPool;
class ParticleEmitterClass;
struct ParticleEmitterInfoData;

struct ParticleEmitter {
    // A batch walk or retirement handles at most this many batches per call.
    static constexpr int kMaxBatchesPerCall = 128;

    int32_t emitted = 0;   // wider than a 16-bit count: an unlimited emitter runs for hours
    int32_t limit = -1;
    float batchTime = 0.0f;
    float colour[4] = {1, 1, 1, 1};
    float sizeFactor = 1.0f;
    float speedBias = 0.0f;
    ParticleEmitterClass* cls = nullptr;
    uint32_t batchSeed = 0;
    uint32_t particleSeed = 0;
    ParticleEmitterInfoData* firstSnapshot = nullptr;
    float endTime = 10000.0f;
    ParticleEmitter* next = nullptr;
    SoundInstance sound;
    bool soundStarted = false;

    // A state for the class and its next chain (a full pool ends the chain there).
    static ParticleEmitter* Create(ParticleEmitterClass* cls);
    // Releases the state and its next chain, back to the pool.
    static void Destroy(ParticleEmitter* e);
    void Init(ParticleEmitterClass* c);
    void Release();
    // Takes a reference on the snapshot (and keeps it as first when none); the whole chain.
    void Reference(ParticleEmitterInfoData* snapshot);
    // One step at the instance's age; true when finished.
    bool Step(float age);
    // No more batches after `age`; the sounds stop.
    void End(float age);

    // The next batch's interval and size from the batch seed (advances it).
    static void NextBatch(const ParticleEmitterClass& c, uint32_t& batchSeed, float* interval, int32_t* size);

    static MemoryPool& Pool();
};
