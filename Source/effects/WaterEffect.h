// WaterEffect: the effect manager of the level's water ("Water"). Explosions,
// ordnance and soldiers ask it for splash effects on the surface: up to 200
// live at once, each riding the water's height (+0.02) while it plays; they
// are not drawn in reflections. Its "effect" record hands the water settings
// to the water module; the level's end frees the water and detaches and
// deactivates the splashes still alive.
//
//   WaterEffect::MakeSplash(cls->SplashEffect, position);          // facing (0, 0, 1)
//   WaterEffect::MakeSplashAt(cls->FootSplashEffect, foot, up);
//
// Made and destroyed with the other managers (CreateWaterEffect, EffectManagers.h).
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "Source/effects/OvEffectObject.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"


class WaterEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = HashName("Water");
    static constexpr int kMaxSplashes = 200;
    static constexpr float kSurfaceLift = 0.02f;
    static constexpr uint32_t kSinkRegion = HashName("water_sink_region");
    static constexpr uint32_t kSinkRegionType = 0xCCCB0055u;

    WaterEffect();
    ~WaterEffect() override;

    // A splash of the effect class (name hash) at the position, facing (0, 0, 1).
    static void MakeSplash(uint32_t effectClass, const Vector3& position);
    // A splash facing the direction. Nothing without the manager, at 200 live
    // splashes, for an unknown class, a refused instance or a non-finite input.
    static void MakeSplashAt(uint32_t effectClass, const Vector3& position, const Vector3& direction);
    // The level's manager (null outside a level).
    static WaterEffect* Get();

    void OnLevelLoaded() override;
    void OnLevelUnloaded() override;
    void Update(float dt) override;
    // The level's water settings go to the water module; an ocean also gets
    // its sink region "water_sink_region".
    void SetProperty(ChunkCursor& scope) override;
    bool DrawsInReflection() const override { return false; }

    int GetSplashCount() const { return count_; }
    // Where splash `index` (below the count) is held; its instance follows it.
    const Vector3& GetSplashPosition(int index) const { return slots_[index]->position; }
    OvEffectObject* GetSplashInstance(int index) { return slots_[index]->instance.Get(); }

    // What was asked, for tests.
    struct Requests {
        uint32_t count = 0;
        uint32_t lastClass = 0;
        Vector3 lastPosition{0.0f, 0.0f, 0.0f};
        Vector3 lastDirection{0.0f, 0.0f, 1.0f};
    };
    static const Requests& GetRequests();
    static void ResetRequests();

private:
    struct Slot {
        Vector3 position{0, 0, 0};
        KtlHandleRef<OvEffectObject> instance;
    };

    void AddSplash(uint32_t effectClass, const Vector3& position, const Vector3& direction);
    void ReleaseSplashes();

    Slot records_[kMaxSplashes];
    Slot* slots_[kMaxSplashes] = {};
    int count_ = 0;
};
