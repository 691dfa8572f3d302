// ParticleEmitterObject: a running particle effect. Game code places it like
// any effect instance (OvEffectObject.h); each run records where the emitter
// went (snapshots) and retires the batches whose particles have died; the
// particles themselves are never stored: drawing regenerates every live one
// from the seeds and the path and evaluates it at its age. The instance lives
// until its last particle has died, so Remove (or a followed object that
// dies) leaves its particles to fade out.
//
//   OvEffectObject* e = emitterClass->CreateInstance();   // null at the pool's capacity
//   e->PlaceAtPointUpright(&point, false);
//   static_cast<ParticleEmitterObject*>(e)->SetParticleSize(throttle);
//
// Instances come from the pool "ParticleEmitterObject" (256 unless the pool
// settings say otherwise). The scene manager draws an instance through its
// scene object (Render, once per view it is seen in). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/effects/OvEffectObject.h"

class MemoryPool;
class ParticleEmitterClass;
struct ParticleEmitter;
struct ParticleEmitterInfoData;

class ParticleEmitterObject : public OvEffectObject, public RedSceneObject {
public:
    static constexpr uint32_t kPoolDefault = 256;

    // A new activated instance; null when the pool is at capacity or a network client may not make one now.
    static ParticleEmitterObject* Create(ParticleEmitterClass* cls);
    ~ParticleEmitterObject() override;
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    bool Run(float timeStep) override;
    bool IsActive() const override { return chain_ != nullptr; }
    void Activate() override;
    void Deactivate() override;
    void Remove() override;
    // Regenerates and draws the live particles (level, alpha and flags of the scene pass).
    void Draw(int level, float alpha, uint32_t flags);

    void Render(int level, float alpha, uint32_t flags) override { Draw(level, alpha, flags); }
    bool DrawsInReflection() const override { return drawsInReflection_ != 0; }
    const Matrix4& GetTransform() const override { return GetWorldMatrix(); }
    void SetDrawsInReflection(bool on) { drawsInReflection_ = on ? 1 : 0; }

    void SetParticleSize(float factor);
    void ScaleParticleSize(float factor);
    void SetInheritedSpeed(float bias);
    void SetColor(const Vector4& colour);
    // Emission from now on: off, or the share of each batch that is shown (0..1; larger counts as 1, a
    // non-finite value as 0). Particles already out keep theirs; the instance stays alive while off.
    void SetEmitting(bool on, float emission);
    float GetEmission() const { return emitting_ != 0 ? emission_ : 0.0f; }
    // The instance as a particle emitter, or null for any other kind of effect (or null).
    static ParticleEmitterObject* FromEffect(OvEffectObject* e);
    // Releases every emission state: the next run ends the instance.
    void ClearParticles();
    // Out of the scene manager for good: its owner draws it through Render.
    void KeepOutOfScene();

    ParticleEmitterClass* GetClass() const { return emitterClass_; }
    ParticleEmitter* GetChain() const { return chain_; }
    const ParticleEmitterInfoData* GetNewestSnapshot() const { return newest_; }
    int CountSnapshots() const;
    float GetAge() const { return age_; }
    bool IsStopping() const { return stopping_ != 0; }
    const Vector3& GetBoundsCentre() const { return boundsCentre_; }
    const Vector3& GetBoundsHalfExtents() const { return halfExtents_; }

    static MemoryPool& Pool();
    // The shared proxy that draws the nested emitters of draw type 2 (never in the scene).
    static ParticleEmitterObject& Proxy();
    // The proxy's emission state goes (level unload).
    static void ReleaseProxy();
    // Particles handed to the renderer since the count was reset (tools, tests).
    static uint32_t GetDrawnParticleCount();
    static void ResetDrawnParticleCount();

private:
    explicit ParticleEmitterObject(ParticleEmitterClass* cls);
    struct ProxyTag {};
    explicit ParticleEmitterObject(ProxyTag);

    void RecordSnapshot(float dt);
    void UpdateBounds();
    void ReleaseChain();
    // Drawing (ParticleEmitterDraw.cpp).
    void DrawState(ParticleEmitter& state, float age);
    void DrawNested(ParticleEmitter& state, float age);
    void RebuildForNested(ParticleEmitterClass* cls, uint32_t particleSeed);
    static bool& ProxyRunning();

    ParticleEmitterClass* emitterClass_;
    ParticleEmitter* chain_ = nullptr;
    ParticleEmitterInfoData* newest_ = nullptr;
    float snapshotTimer_ = 0.0f;
    float age_ = 0.0f;
    float radius_ = 5.0f;
    float emission_ = 1.0f;
    Vector3 boundsCentre_;
    Vector3 halfExtents_;
    uint8_t stopping_ = 0;
    uint8_t keptOutOfScene_ = 0;
    uint8_t noCulling_ = 0;
    uint8_t drawsInReflection_ = 1;
    uint8_t emitting_ = 1;
};
