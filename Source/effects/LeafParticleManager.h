// The level's falling leaves: 100 leaf slots handed out to drawn leaf
// patches, to shots through foliage and, every 30 s while foliage lies
// upwind of a view, to twenty leaves the fog's drift blows along the ground
// ahead of it. One manager from level load to unload (CreateLeafParticles and
// DestroyLeafParticles, EffectLevelServices.h), a cooperative task of the
// secondary pass. Nothing of it is replicated.
//
//   if (FallingLeafParticle* leaf = LeafParticleManager::AcquireLeaf())
//       LeafParticleManager::Get()->SpawnAt(leaf, point, owner, FallingLeafParticle::kRandomFall);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/FallingLeafParticle.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class LeafSpawner;

// LeafParticleManager::RestartForClient on the level's manager; true (also without one).
bool RestartLeafParticlesForClient();

class LeafParticleManager : public Thread {
public:
    static constexpr int kSlots = 100;
    static constexpr float kWindPeriod = 30.0f;

    static LeafParticleManager* Get();
    // The next free slot (the last one handed out again when none is free); null without a manager.
    static FallingLeafParticle* AcquireLeaf();

    bool Run(float dt) override;
    void SpawnAt(FallingLeafParticle* leaf, const Vector3& at, LeafSpawner* owner, int32_t mode);
    static void Disturb(FallingLeafParticle* leaf, const Vector3& push) { leaf->Disturb(push); }
    // A host that also shows the game: the live leaves and the task move into the client view.
    void RestartForClient();

    FallingLeafParticle& Slot(int i) { return slots_[i]; }
    float GetWindTimer() const { return windTimer_; }
    int CountActive() const;

private:
    friend bool CreateLeafParticles();
    friend bool DestroyLeafParticles();
    LeafParticleManager() = default;
    ~LeafParticleManager() override = default;
    FallingLeafParticle* Take();
    // Twenty wind-blown leaves ahead of the view when foliage lies in its upwind box.
    bool BlowLeaves(const Matrix4& camera, const Vector3& wind);

    float windTimer_ = 0.0f;
    FallingLeafParticle* nextFree_ = &slots_[0];
    FallingLeafParticle slots_[kSlots];
};
