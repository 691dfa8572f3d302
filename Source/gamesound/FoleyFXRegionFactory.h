// The "foleyfx" region factory: "foleyfx GROUP" regions are plain regions
// that also join the list of foley regions with the foley group they name
// (null when no such group was read). The list is the level's: it is dropped
// when the level's heaps go.
//
//   new FoleyFXRegionFactory;                       // made with the level's factories
//   const FoleyFXRegion* r = GetFoleyFXRegion(0);   // null past the end
#pragma once

#include "Source/world/RedRegionFactory.h"

class FoleyFXGroup;

struct FoleyFXRegion {
    const RedRegion* region = nullptr;
    const FoleyFXGroup* group = nullptr;
};

class FoleyFXRegionFactory : public RedRegionFactory {
public:
    static constexpr int kMaxRegions = 256;

    FoleyFXRegionFactory();
    // The group word is bounded to 255 characters; a full list keeps the region off it.
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;
};

int GetFoleyFXRegionCount();
const FoleyFXRegion* GetFoleyFXRegion(int index);
