// The sound region factories. "soundtrigger <set>" regions are sound trigger
// regions of the level's "tsr_" sets (Source/world/TriggerSoundRegion.h);
// the ambient-sound ones are stand-ins that make nothing until the ambient
// sounds are built (RedRegionFactoryStandIn). The class hashes are those the
// ambient-sound region creator will be given.
//
//   new SoundStaticRegionFactory;   // "soundstatic" regions
//   new TriggerSoundRegionFactory;  // "soundtrigger" regions
#pragma once

#include <cstdint>

#include "Source/gamesound/FoleyFXRegionFactory.h"
#include "Source/world/RedRegionFactory.h"

class SoundStaticRegionFactory : public RedRegionFactoryStandIn {
public:
    static constexpr uint32_t kClassHash = 0xEDE52A96u;
    SoundStaticRegionFactory() : RedRegionFactoryStandIn("soundstatic") {}
};

class SoundStreamRegionFactory : public RedRegionFactoryStandIn {
public:
    static constexpr uint32_t kClassHash = 0x93D6C380u;
    SoundStreamRegionFactory() : RedRegionFactoryStandIn("soundstream") {}
};

class SoundSpaceRegionFactory : public RedRegionFactoryStandIn {
public:
    SoundSpaceRegionFactory() : RedRegionFactoryStandIn("soundspace") {}
};

class TriggerSoundRegionFactory : public RedRegionFactory {
public:
    TriggerSoundRegionFactory() : RedRegionFactory("soundtrigger") {}
    // The word after the type name names the set (its first 63 characters); no such set: a plain region; a full
    // pool: null.
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;
};
