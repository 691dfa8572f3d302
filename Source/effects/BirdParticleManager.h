// The level's ambient birds: 15 bird slots, five perches offered by drawn
// foliage and the timers of the three spawners (a random perch scatter every
// 20 s, a flock across a view every 25 s, birds on the ground ahead of a view
// every 35 s). One manager from level load to unload (CreateBirdParticles and
// DestroyBirdParticles, EffectLevelServices.h), a cooperative task of the
// secondary pass. Nothing of it is replicated; birds never collide.
//
//   if (BirdParticleManager* m = BirdParticleManager::Get()) m->Run(dt);
//   RegisterBirdPerch(crownCentre, 3);   // from a drawn leaf patch
//   ScatterBirds(2, hitPoint);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/BirdParticle.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class BirdParticleManager : public Thread {
public:
    static constexpr int kSlots = 15;
    static constexpr int kPerches = 5;
    struct Perch {
        Vector3 position;
        uint8_t count = 0;
    };

    static BirdParticleManager* Get();

    bool Run(float dt) override;
    // The next free slot (the last one handed out again when none is free).
    BirdParticle* TakeSlot();
    void SpawnFormation(const Vector3& at, const Vector3& velocity);
    void LaunchFormation();
    void SpawnGroundBirds();
    void Scatter(int count, const Vector3& at);
    void RegisterPerch(const Vector3& at, int count);

    BirdParticle& Slot(int i) { return slots_[i]; }
    const Perch& GetPerch(int i) const { return perches_[i]; }
    float GetPerchTimer() const { return perchTimer_; }
    float GetFormationTimer() const { return formationTimer_; }
    float GetGroundTimer() const { return groundTimer_; }
    int CountActive() const;

private:
    friend bool CreateBirdParticles();
    friend bool DestroyBirdParticles();
    BirdParticleManager() = default;
    ~BirdParticleManager() override = default;

    Perch perches_[kPerches];
    BirdParticle* nextFree_ = &slots_[0];
    BirdParticle slots_[kSlots];
    float perchTimer_ = 0.0f, formationTimer_ = 0.0f, groundTimer_ = 0.0f;
};

void ScatterBirds(int32_t count, const Vector3& at);
void RegisterBirdPerch(const Vector3& at, int32_t count);
// The kinds' "normal" shader instances (mission start); their release sets the kind count to 0.
void CreateBirdTypeShaders();
void ReleaseBirdTypeShaders();
