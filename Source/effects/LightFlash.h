// LightFlash: a short-lived point light an explosion lights at its blast: a
// task and an omni light at once, active from creation, its colour faded
// linearly to black over its duration; then its task returns false and the
// scheduler deletes it (the light leaves the active list).
// Flashes come from the pool "LightFlash"; none is made when it is exhausted.
// Those still alive when the level's effects go are deleted with them.
//
//   const float sphere[4] = {p.x, p.y + 3.0f, p.z, 3.0f * radius};   // centre and range
//   LightFlash::Create(0.4f, sphere, 0xFFFFFFC8u);                     // colour bytes B, G, R, A
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Graphics/scene/RedOmniLight.h"
#include "base/KtlList.h"
#include "base/Thread.h"

class MemoryPool;

class LightFlash : public Thread, public RedOmniLight {
public:
    // What the flashes made were asked, for tests and the debug display.
    struct Record {
        uint32_t made = 0;
        float duration = 0.0f;
        float sphere[4] = {};
        uint32_t colour = 0;   // bytes blue, green, red, alpha from the lowest
    };

    // A started flash (priority 0, group 0); null when the pool gives none.
    static LightFlash* Create(float duration, const float sphere[4], uint32_t colour);

    LightFlash(float duration, const float sphere[4], uint32_t colour);
    ~LightFlash() override;
    bool Run(float dt) override;

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);

    float GetDuration() const { return duration_; }
    float GetElapsed() const { return elapsed_; }
    const float* GetSphere() const { return sphere_; }
    uint32_t GetStartColour() const { return colour_; }
    // The colour now: each byte faded from the start colour toward black (alpha toward 255).
    uint32_t GetCurrentColour() const;

    // Deletes every live flash (the level's effects go: DestroyAllEffects).
    static void DestroyAll();
    static uint32_t GetLiveCount();

    static const Record& GetRecord();
    static void ResetRecord();

private:
    uint32_t colour_;
    float duration_;
    float elapsed_ = 0.0f;
    float sphere_[4];
    KtlList<LightFlash>::Node liveLink_{this};
};

MemoryPool& GetLightFlashPool();
