// One regenerated particle: its spawn state evaluated at its age by the
// transformers (ParticleTransformerSet.h) and drawn (ParticleEmitterObject.h).
// A frame buffer of 128 is reused for every emission state drawn.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

struct ParticleEmitterInfoData;

struct ParticleState {
    Vector3 position;
    Vector3 velocity;
    float size = 0.0f;
    float rotation = 0.0f;
    float rotationSpeed = 0.0f;
    float colour[4] = {0, 0, 0, 0};   // red, green, blue, alpha (or hue, saturation, value, alpha)
    float age = 0.0f;
    uint8_t colourMode = 0;
    uint8_t follow = 0;
    uint8_t variant = 0;              // running index AND 3
    uint8_t frame = 0xFF;             // animation frame, 0xFF none
    const ParticleEmitterInfoData* snapshot = nullptr;
};
