// Danger regions for flyers: level box regions whose names begin with
// "danger" mark parts of the sky AI flyers keep out of. The factory is made
// at every level load; each box it takes reaches 1000 m higher and lower than
// given, and the first five are tested (a sixth and later are made, never
// tested; each stored one is logged, INFORM "danger region 'NAME': N of 5
// flyers keep out of", the others and other shapes with a warning). The
// tests widen each box by a margin across (x and z), never in height.
//
//   FindRegionFactory("danger_canyon")->CreateRegion(record, "danger_canyon");   // the level reader
//   if (FlyRegionManager::IsInDanger(flyer->GetMatrix().Row(3), 15.0f)) ...
//   if (FlyRegionManager::IsSegmentInDanger(from, to, radius)) ...
//   ResetDangerRegions();   // level start
//
// The regions live with the level: the level-discard hook forgets those in
// the discarded memory, deleting the factory deletes the rest. Main thread only.
#pragma once

#include <cstdint>

#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"

class FlyRegionManager : public RedRegionFactory {
public:
    static constexpr uint32_t kBoxType = 0x70C67E32u;   // NameHash("box")
    static constexpr int32_t kCapacity = 5;
    static constexpr float kHeightGrowth = 1000.0f;

    FlyRegionManager();
    // Deletes the regions it made (a factory of the level heap is forgotten with them instead).
    ~FlyRegionManager() override;

    // A box record only (other shapes: null): its half height grown by 1000, stored while fewer than 5 are;
    // null when out of memory.
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;

    // Inside any stored region widened by `margin` along its x and z axes (in creation order).
    static bool IsInDanger(const Vector3& point, float margin);
    // The segment meets any stored region widened the same way.
    static bool IsSegmentInDanger(const Vector3& from, const Vector3& to, float margin);

    // Level-discard hook: regions inside [begin, end) leave the lists undeleted.
    static void DropRegionsIn(const void* begin, const void* end);
};

// Both counts to 0 (level start): the stored regions are no longer tested.
void ResetDangerRegions();
int32_t GetDangerRegionCount();
int32_t GetDangerRegionsMade();
