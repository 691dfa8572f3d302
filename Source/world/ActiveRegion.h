// Active regions: a region a mission script activated is checked every frame
// (secondary pass, priority -100) for the characters inside it, counted
// through the seats of the units and vehicles it gathers; each character that
// came in raises "EnterRegion", each that went out "LeaveRegion" (never on a
// multiplayer client). At most 64 are active, one per region.
//
//   ActiveRegions::Activate(region);     // the script's "ActivateRegion"
//   ActiveRegions::IsCharacterInside(region, slot, &inside);
//   ActiveRegions::Clear();              // level end
//
// Main thread only.
#pragma once

#include <bitset>
#include <cstdint>

#include "base/Thread.h"

class RedRegion;

class ActiveRegions {
public:
    static constexpr int kCapacity = 64;
    static constexpr int kCharacterSlots = 600;
    static constexpr int kPriority = -100;
    static constexpr int kMaxGathered = 64;

    class ActiveRegion : public Thread {
    public:
        // Takes the characters inside now as the first set (they are not reported) and starts.
        explicit ActiveRegion(RedRegion* region);
        ~ActiveRegion() override;
        bool Run(float dt) override;
        RedRegion* GetRegion() const { return region_; }
        bool IsInside(int32_t slot) const { return slot >= 0 && slot < kCharacterSlots && inside_.test(slot); }

    private:
        std::bitset<kCharacterSlots> ComputeInsideSet() const;
        RedRegion* region_;
        std::bitset<kCharacterSlots> inside_;
    };

    // Makes the region's active object unless it has one; false without a region or room.
    static bool Activate(RedRegion* region);
    static void Deactivate(const RedRegion* region);
    static ActiveRegion* Find(const RedRegion* region);
    // False when the region is not active; else *inside tells (false for slots outside the characters).
    static bool IsCharacterInside(const RedRegion* region, int32_t slot, bool* inside);
    static int GetCount();
    // Deletes every active object (level end).
    static void Clear();
    // Level discard: objects of regions in [begin, end) are dropped.
    static void DropRegionsIn(const void* begin, const void* end);
};
