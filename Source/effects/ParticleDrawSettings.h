// How a particle emitter class draws its particles: the texture (or model),
// blend mode, draw type (billboards, strips, nested emitters, animated
// billboards, models, planes, streaks), animation frames and the two batch
// parameters handed to the particle renderer.
//
//   ReadParticleDrawSettings(scope, settings, depth);   // the "draw" scope of a class
#pragma once

#include <cstdint>

class ChunkCursor;
class ParticleEmitterClass;
class RedModel;

struct ParticleDrawSettings {
    enum Type : int32_t { kBillboard = 0, kStrip = 1, kEmitters = 2, kAnimated = 3, kModel = 4, kPlane = 5, kStreak = 6 };

    ParticleDrawSettings() = default;
    ParticleDrawSettings(const ParticleDrawSettings&) = delete;
    ParticleDrawSettings& operator=(const ParticleDrawSettings&) = delete;
    ~ParticleDrawSettings();

    uint8_t batchReset = 0;
    uint32_t texture = 0;   // or the model's name hash for type 4
    uint32_t widthExponent = 0, heightExponent = 0;
    int32_t blend = 0;      // 0 normal, 1 additive, 2 the third mode
    int32_t type = kBillboard;
    RedModel* model = nullptr;
    ParticleEmitterClass* nested = nullptr;   // type 2, owned
    float frameTime = 2.0f;
    float frameSizeExponent = 5.0f;
    float frameCount = 4.0f;
    float batchFloat = 0.0f;
    int32_t batchInteger = 0;
    float streakLength = 0.0f;
    uint8_t loopFrames = 1;
};

// `depth` counts the nested "ParticleEmitter" scopes (at most 8).
void ReadParticleDrawSettings(ChunkCursor& scope, ParticleDrawSettings& settings, int depth);
// The number of halvings of n down to 1 (32 gives 5); 0 below 1.
uint32_t HalvingsToOne(int32_t n);
