// One snapshot of a particle emitter's motion: where it was at the start of
// the snapshot and how fast it moved over it. Snapshots form the emitter's
// piecewise straight path (newer and older links); each emission state holds a
// reference on every snapshot from its first one on, and a snapshot goes back
// to its pool ("ParticleEmitterInfoData", 2048 unless the pool settings say
// otherwise) when its last reference goes.
//
//   ParticleEmitterInfoData* s = ParticleEmitterInfoData::Create();   // one reference; null at capacity
//   s->AddRef(); ... s->Release();
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class MemoryPool;

struct ParticleEmitterInfoData {
    uint16_t refs = 1;
    Matrix4 frame;
    Vector3 velocity;
    Vector3 pendingVelocity;
    float startTime = 0.0f;
    float duration = 0.0f;
    float emission = 1.0f;   // share of each batch of this stretch that is shown
    ParticleEmitterInfoData* newer = nullptr;
    ParticleEmitterInfoData* older = nullptr;

    static ParticleEmitterInfoData* Create();
    void AddRef() { ++refs; }
    // Unlinks and frees the snapshot with its last reference.
    void Release();
    const Vector3& Position() const { return frame.Row(3); }

    static MemoryPool& Pool();
};
