// The level's ambient fish: 20 fish slots; while more than ten are free, one
// fish a frame is placed in the water 35 units ahead of a random view. One
// manager from level load to unload (CreateFishParticles and
// DestroyFishParticles, EffectLevelServices.h), a cooperative task of the
// secondary pass. Nothing of it is replicated; fish never collide.
//
//   if (FishParticleManager* m = FishParticleManager::Get()) m->Run(dt);
//   ScatterFish(blast, 3, 2.0f);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/FishParticle.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class FishParticleManager : public Thread {
public:
    static constexpr int kSlots = 20;
    static constexpr int kMostActive = 10;

    static FishParticleManager* Get();

    bool Run(float dt) override;
    // The next free slot (the last one handed out again when none is free).
    FishParticle* TakeSlot();
    // A swimming fish within `radius` of `centre` where the water is deeper than the bed; false when none.
    bool SpawnFish(const Vector3& centre, float radius);
    void Scatter(const Vector3& centre, int count, float radius);

    FishParticle& Slot(int i) { return slots_[i]; }
    int CountActive() const;

private:
    friend bool CreateFishParticles();
    friend bool DestroyFishParticles();
    FishParticleManager() = default;
    ~FishParticleManager() override = default;

    FishParticle* nextFree_ = &slots_[0];
    FishParticle slots_[kSlots];
};

// The kinds' "normal" shader instances (mission start); their release sets the kind count to 0.
void CreateFishTypeShaders();
void ReleaseFishTypeShaders();
