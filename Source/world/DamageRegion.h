// DamageRegion: a region that hurts everything inside it at a steady rate,
// with a multiplier per damage category (0 leaves a category unhurt). Made by
// DamageRegionFactory from level regions named "damage ..."; one update thread
// (secondary pass, priority 0) hurts what each region gathers once a frame,
// each object at most once per mission-time value. Rules only: nothing is
// hurt on a multiplayer client.
//
//   DamageRegion::StartUpdateThread();   // mission load
//   DamageRegion::UpdateAll(dt);         // what the thread runs
//   DamageRegion::StopUpdateThread(); DamageRegion::DeleteAll();   // level end
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/world/RedRegion.h"
#include "base/KtlList.h"
#include "base/Thread.h"

class DamageRegion : public RedRegion {
public:
    // Values: 0 damage per second, 1 to 7 the category multipliers of the
    // region's keywords, 8 and 9 always 0 (the eighth category and shields).
    static constexpr int kValues = 10;
    static constexpr int kMaxGathered = 64;

    // A region of the record with the values, listed last.
    DamageRegion(RegionRecord& record, const float (&values)[kValues]);
    ~DamageRegion();

    float GetValue(int i) const { return i >= 0 && i < kValues ? values_[i] : 0.0f; }
    float GetDamageRate() const { return values_[0]; }
    // Hurts what the region gathers by rate * dt (nothing for dt 0).
    void Update(float dt);

    static void UpdateAll(float dt);
    static uint32_t GetCount();
    // The update thread of the mission (made once; false when out of memory).
    static bool StartUpdateThread();
    static void StopUpdateThread();
    static bool IsUpdateThreadRunning();
    // Deletes every damage region (level end).
    static void DeleteAll();
    // Level discard: regions in [begin, end) leave the list undestroyed.
    static void DropRegionsIn(const void* begin, const void* end);

    class UpdateThread : public Thread {
    public:
        bool Run(float dt) override;
    };

private:
    float values_[kValues];
    KtlList<DamageRegion>::Node damageLink_{this};
};
