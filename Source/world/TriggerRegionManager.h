// The mission's trigger regions, in 32 slots: regions that kill what enters
// them (kind 0), the water-sink plane's kill zone (kind 1) and landing zones
// for flyers (kind 2). The manager is a thread (priority -10, group 2) made at
// mission load: each frame it kills what stands in a death or sink slot's
// region and tells each flyer in a landing slot's region how deep inside it
// is. The mission script adds and removes regions by name; the rules of the
// game run them, so a networked client keeps none.
//
//   CreateTriggerRegionManager();                                  // mission load
//   TriggerRegionManager::AddRegion("tst_pit", TriggerRegionManager::kDeath);
//   TriggerRegionManager::RemoveRegion("tst_pit");
//   if (HasLandingRegion()) ...; float sink = GetWaterSinkHeight();
//   DestroyTriggerRegionManager();                                 // level end
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/Thread.h"

class GameObject;
class RedRegion;

class TriggerRegionManager : public Thread {
public:
    static constexpr int kSlots = 32;
    static constexpr int32_t kDeath = 0;
    static constexpr int32_t kWaterSink = 1;
    static constexpr int32_t kLanding = 2;
    static constexpr int kMaxGathered = 64;
    static constexpr int kPriority = -10;
    static constexpr int kGroup = 2;

    struct Slot {
        const RedRegion* region = nullptr;
        int32_t kind = 0;
    };

    // One frame: kills in death and sink slots, landing weights in landing slots.
    bool Run(float dt) override;

    // The region of that name (NameHash) into the first free slot; a plane
    // region added as a water sink takes no slot but sets the sink height.
    // False when there is no such region, no free slot, or this machine does
    // not run the rules.
    static bool AddRegion(const char* nameText, int32_t kind);
    static bool AddRegion(uint32_t nameHash, int32_t kind);
    // Clears every slot whose region has that name.
    static void RemoveRegion(const char* nameText);
    static void RemoveRegion(uint32_t nameHash);
    // Slot i when 0 <= i < 32 and it holds a region, else null.
    static const Slot* GetSlot(int i);
    static const RedRegion* GetRegion(int slot);
    static int32_t GetKind(int slot);
    static int CountRegions();
    // Every slot free, the sink height back to the lowest float, no landing.
    static void Clear();
    // Level discard: slots whose region lies in [begin, end) are freed.
    static void DropRegionsIn(const void* begin, const void* end);
};

// Made at mission load (false when one exists), deleted at level end (false when none).
bool CreateTriggerRegionManager();
bool DestroyTriggerRegionManager();
// Stops and restarts the manager's thread when it exists.
void RestartTriggerRegionManager();
bool HasTriggerRegionManager();

// The owners whose bound meets the region, collision classes items, units and
// vehicles (mask 11), at most `max`; 0 without a region.
int GatherObjectsInRegion(const RedRegion* region, GameObject** out, int max);
// Kills the object with an empty damage owner, unless on a multiplayer client.
void KillRegionObject(GameObject* object);
// Kills up to 64 objects gathered in the region, unless on a multiplayer client.
void KillObjectsInRegion(const RedRegion* region);

// The scripts' calls: a death region (not on a dedicated host or a client),
// a landing region (not on a client).
bool AddDeathRegion(const char* nameText);
bool AddLandingRegion(const char* nameText);
// The water effect's plane "water_sink_region" becomes the sink height.
void SetupWaterSinkRegion();
// Vehicles sink below it; the lowest float while no sink region was set up.
float GetWaterSinkHeight();
// A landing slot held a region in the manager's last frame.
bool HasLandingRegion();
