// The key nodes of the particle transformers: chains of keys over a
// particle's life for its velocity (and so its position), size, rotation
// speed and colour. Node k covers the time after nodes 0 .. k-1; a node owns
// the rest of its chain. Nodes come from their pools
// ("ParticleTransformer::PositionTransformer" and the like); a node the pool
// cannot give is left out (the chain ends before it).
//
//   auto* size = ParticleTransformer::ReadSizeTransformer(scope, 0);   // null: none
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class ChunkCursor;
class MemoryPool;

namespace ParticleTransformer {

struct TransformState {
    virtual ~TransformState();
    TransformState* next = nullptr;
    float duration = 1.0f;
    float inverseDuration = 1.0f;
    void SetDuration(float d);
};

struct PositionTransformer : TransformState {
    Vector3 vector;
    int32_t kind = 0;   // 0 none, 1 accelerate, 2 blend to, 3 scale
    ~PositionTransformer() override;
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);
};

// Size and rotation speed keys.
struct ScalarTransformer : TransformState {
    float value = 0.0f;
    int32_t kind = 0;   // 0 none, 1 add, 2 to, 3 scale
};

struct SizeTransformer : ScalarTransformer {
    ~SizeTransformer() override;
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);
};

struct RotationTransformer : ScalarTransformer {
    ~RotationTransformer() override;
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);
};

struct ColorTransformer : TransformState {
    float colour[4] = {0, 0, 0, 0};
    int32_t kind = 0;   // 0 none, 1 add, 2 to
    ~ColorTransformer() override;
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);
};

// Readers of one node scope (recursing for "next", at most kMaxDepth deep); null when the pool gives none.
constexpr int kMaxDepth = 32;
PositionTransformer* ReadPositionTransformer(ChunkCursor& scope, int depth = 0);
SizeTransformer* ReadSizeTransformer(ChunkCursor& scope, int depth = 0);
RotationTransformer* ReadRotationTransformer(ChunkCursor& scope, int depth = 0);
ColorTransformer* ReadColorTransformer(ChunkCursor& scope, int depth = 0);

// Scalar key with progress u applied to x.
float ApplyScalar(const ScalarTransformer& key, float u, float x);

MemoryPool& PositionPool();
MemoryPool& SizePool();
MemoryPool& RotationPool();
MemoryPool& ColorPool();

}  // namespace ParticleTransformer
