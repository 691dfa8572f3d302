// The factory of "damage" regions: the words behind the type word set the
// region's values by keyword ("damagerate", "personscale", "animalscale",
// "automekscale", "vehiclescale", "buildingscale", "buildingdeadscale",
// "buildingunbuiltscale"; a key matches the first keyword it begins, case
// ignored; a word without a key is the damage rate). Values not finite are 0.
//
//   new DamageRegionFactory;   // "damage 10 personscale=1": 10 a second to persons only
//
// Main thread only.
#pragma once

#include "Source/world/DamageRegion.h"
#include "Source/world/RedRegionFactory.h"

class DamageRegionFactory : public RedRegionFactory {
public:
    DamageRegionFactory() : RedRegionFactory("damage") {}
    // A DamageRegion of the record and the name's values; null when out of memory.
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;
    void SetRegionProperty(const char* nameText, const char* key, int keyLength, int index, const char* value,
                           int valueLength, RedRegion* region) override;

private:
    // The values the name's parameters are read into while a region is made.
    float* parsing_ = nullptr;
};
