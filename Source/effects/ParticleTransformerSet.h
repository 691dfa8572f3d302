// The transformers of a particle emitter class: the position, size, rotation
// and colour chains (ParticleTransformer.h) and the particle lifetime. A
// particle is never simulated step by step: ApplyParticleTransformers
// evaluates its spawn state at its age in closed form.
//
//   ParticleTransformerSet set;
//   ReadParticleTransformerSet(scope, set);                 // the "transformer" scope
//   if (ApplyParticleTransformers(set, particle, 1.0f)) draw(particle);   // false: dead
//
// Read-only while particles are drawn; shared by all instances of the class.
#pragma once

#include "Source/effects/ParticleTransformer.h"

class ChunkCursor;
struct ParticleState;

struct ParticleTransformerSet {
    ParticleTransformerSet() = default;
    ParticleTransformerSet(const ParticleTransformerSet&) = delete;
    ParticleTransformerSet& operator=(const ParticleTransformerSet&) = delete;
    ~ParticleTransformerSet();

    ParticleTransformer::PositionTransformer* position = nullptr;
    ParticleTransformer::SizeTransformer* size[1] = {};
    int sizeCount = 0;
    ParticleTransformer::RotationTransformer* rotation[1] = {};
    int rotationCount = 0;
    ParticleTransformer::ColorTransformer* colour[1] = {};
    int colourCount = 0;
    float lifetime = 0.0f;   // none given: particles are dead at birth
};

void ReadParticleTransformerSet(ChunkCursor& scope, ParticleTransformerSet& set);
// Evaluates the particle at its age with the emitter's size factor; false (nothing changed) when it is dead.
bool ApplyParticleTransformers(const ParticleTransformerSet& set, ParticleState& particle, float sizeFactor);
// The same for `count` particles that all have age `age` (one emission batch): all live, or none (false).
bool ApplyParticleTransformers(const ParticleTransformerSet& set, ParticleState* particles, int count, float age,
                               float sizeFactor);
