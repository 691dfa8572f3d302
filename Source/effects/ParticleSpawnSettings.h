// How a particle emitter class makes a particle's initial state: a spawn
// shape (box, sphere, waves), offsets, distance, speed, size, colour and
// rotation ranges, and the fade-in time. Particles are made from a generator
// seeded per particle, so a particle is the same every time it is made.
//
//   ReadParticleSpawnSettings(scope, settings);   // the "spawn" scope of a class
//   EmitParticle(settings, particle, frame, seed, index, age, ...);
#pragma once

#include <cstdint>

#include "Source/effects/ParticleRange.h"
#include "platform/d3d9/D3DXMath.h"

class ChunkCursor;
struct ParticleState;

struct ParticleSpawnSettings {
    ParticleRange shape[9] = {{0, 1.0f},     {0.033f, 0}, {1.5f, 0}, {0, 1.0f},    {0, 0},
                              {0.073f, 0},   {0, 1.0f},   {1.2f, 0}, {0.093f, 0}};
    int32_t shapeKind = 0;   // 0 none, 1 box, 2 wave, 3 sphere, 4 wave normalised
    ParticleRange offset[3] = {};
    ParticleRange distance{5.0f, 0};
    ParticleRange speed{0.01f, 0};
    ParticleRange inheritedSpeed{0, 0};
    ParticleRange size{0.3f, 0};
    ParticleRange colour[4] = {{0.9f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.1f}, {0.5f, 0}};
    uint8_t colourMode = 0;   // 0 red-green-blue, 1 hue-saturation-value
    float fadeInTime = 0.0f;
    ParticleRange rotation{0, 360.0f};
    ParticleRange rotationSpeed{-50.0f, 100.0f};
};

void ReadParticleSpawnSettings(ChunkCursor& scope, ParticleSpawnSettings& settings);

// The particle's generator state from the particle seed and its running index.
uint32_t ParticleGeneratorState(uint32_t seed, uint32_t index);
// Makes particles `indices[k]` of one emission with particle seeds `seeds[k]` into out[0 .. count), each as
// EmitParticle makes it (one pass per range over the batch).
constexpr int kMaxParticlesPerEmission = 128;
void EmitParticles(const ParticleSpawnSettings& settings, ParticleState* out, int count, const Matrix4& frame,
                   const uint32_t* seeds, const uint32_t* indices, float age, float sizeFactor,
                   const Vector3& inheritedVelocity, float speedBias, uint8_t follow);
// Makes particle `index` of the emission into `out`: its spawn state in the
// frame, with the inherited velocity, size factor and age.
void EmitParticle(const ParticleSpawnSettings& settings, ParticleState& out, const Matrix4& frame, uint32_t seed,
                  uint32_t index, float age, float sizeFactor, const Vector3& inheritedVelocity, float speedBias,
                  uint8_t follow);
