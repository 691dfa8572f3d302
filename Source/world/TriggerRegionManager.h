// The mission's trigger regions: regions that kill what enters them (kind 0)
// and landing zones for flyers (kind 2), in 32 slots. The mission script adds
// and removes them by region name; the rules of the game run them, so a
// networked client keeps none.
//
//   TriggerRegionManager::AddRegion(HashName("tst_pit"), TriggerRegionManager::kDeath);
//   TriggerRegionManager::RemoveRegion(HashName("tst_pit"));
//
// Main thread only.
#pragma once

#include <cstdint>

class RedRegion;

class TriggerRegionManager {
public:
    static constexpr int kSlots = 32;
    static constexpr int32_t kDeath = 0;
    static constexpr int32_t kLanding = 2;

    // Puts the region of that name in a free slot; false when there is no
    // such region, no free slot, or this machine does not run the rules.
    static bool AddRegion(uint32_t nameHash, int32_t kind);
    // Clears every slot whose region has that name.
    static void RemoveRegion(uint32_t nameHash);
    // The region of slot i and its kind (null: a free slot).
    static const RedRegion* GetRegion(int slot);
    static int32_t GetKind(int slot);
    static int CountRegions();
    // Mission end: every slot free (and no water-sink height).
    static void Clear();
};

// The region "water_sink_region" (a plane the water effect made) becomes the
// water-sink height, under the rules' network conditions; it takes no slot.
void SetupWaterSinkRegion();
// The height below which vehicles sink: the lowest float without a sink region.
float GetWaterSinkHeight();
