// The particle renderer: effects, ordnance and scripts add particles to
// batches keyed by texture, blend mode and submission flags while a frame is
// drawn; a flush turns each batch into one triangle list. A particle's kind
// decides its geometry (billboards, trails, beams from a start record to the
// record after it, oriented quads). Two renderables (layers 1 and 3, key
// 300) flush whatever was added before them.
//
//   RedParticleRenderer::BeginBatch(HashName("tst_bolt"), RedParticleRenderer::kAdditive, 0);
//   RedParticleRenderer::AddParticle(4, head, 0xFFFF8040, 0.4f, 0, 0xFFFF0000, x, y);   // beam start
//   RedParticleRenderer::AddParticle(5, tail, 0xFFFF8040, 0.2f, 0, 0xFFFF0000, x, y);   // the beam to here
//   RedParticleRenderer::Flush();    // or the layer's renderable after the scene objects
//
// The screen-distortion switch: mode-2 batches draw only while it is on; the
// far-scene and reflection passes clear it while they draw. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

void SetScreenDistortionEnabled(bool on);
bool IsScreenDistortionEnabled();

// One particle: rectangle u/v are bytes of the rectangle word / 256.
struct ParticleRecord {
    int32_t kind = 0;
    Vector3 position;
    uint32_t colour = 0;   // ARGB
    float size = 0.0f;
    float rotation = 0.0f;   // 1/512 turns for billboards; u along a trail
    float leftU = 0.0f, rightU = 0.0f, topV = 0.0f, bottomV = 0.0f;
    Vector3 vectorA;
    Vector3 vectorB;
};

struct ParticleBatch {
    static constexpr int kMaxParticles = 200;
    ParticleRecord particles[kMaxParticles];
    int32_t particleCount = 0;
    uint32_t kinds = 0;   // bit k: a record of kind k (0 to 7) is in; bit 31: one of another kind
    uint32_t texture = 0;
    int32_t mode = 0;
    uint32_t flags = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    float distortion = 0.0f;
    int32_t parameter = 0;
};

class RedParticleRenderer {
public:
    static constexpr int kMaxBatches = 15;
    enum Mode : int32_t { kBlended = 0, kAdditive = 1, kDistortion = 2 };
    enum Kind : int32_t {
        kBillboard = 0,
        kTrailStart = 1,
        kTrailPoint = 2,
        kTrailEnd = 3,
        kBeamStart = 4,
        kBeam = 5,
        kOrientedQuad = 6,
        kBillboardB = 7
    };
    static constexpr uint32_t kWholeTexture = 0xFFFF0000u;

    // The renderer's start-up (RendererStartup): the two renderables join
    // their layers; no batches. Its shutdown: they leave.
    static void Startup();
    static void Shutdown();
    // The batch of these keys becomes current (null when 15 are open).
    static ParticleBatch* BeginBatch(uint32_t textureHash, int32_t mode, uint32_t submissionFlags);
    static void SetBatchParams(float distance, int32_t value);
    // False without a current batch or with 200 particles in it.
    static bool AddParticle(int32_t kind, const Vector3& position, uint32_t colour, float size, float rotation,
                            uint32_t rectangle, const Vector3& vectorA, const Vector3& vectorB);
    static void EndBatch() {}
    // The bounds of what the batch just got (a hint; nothing uses it yet).
    static void HintBounds(const Vector3&, const Vector3&) {}
    static bool IsBatchFull();
    // True once 15 batches were opened since the last flush: no further key fits.
    static bool IsBatchTableFull();
    // Every particle added is also handed to the hook (tools and tests that record what was drawn); null: none.
    using ParticleHook = void (*)(const ParticleRecord& particle, const ParticleBatch& batch);
    static void SetParticleHook(ParticleHook hook);
    // Draws and empties every batch opened since the last flush.
    static void Flush();
    // The billboard loop of the flush: eight lanes where the CPU has AVX2 (the default), else four; false picks
    // the four-lane one (tests compare them: same bytes). Answers whether the eight-lane loop is now used.
    static bool SelectBillboardLoop(bool wide);

    // The batches opened since the last flush, in opening order (tests, debug).
    static int GetOpenBatchCount();
    static const ParticleBatch* GetOpenBatch(int index);
    // Batches and particles handed to the draw queues since Startup.
    static uint32_t GetDrawnBatchCount();
    static uint32_t GetDrawnParticleCount();
};
