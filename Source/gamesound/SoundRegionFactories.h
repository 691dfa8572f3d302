// The sound region factories. "soundtrigger <set>" regions are sound trigger
// regions of the level's "tsr_" sets (Source/world/TriggerSoundRegion.h);
// "soundstatic <sound> [ratio]" and "soundstream <sound> [ratio]" regions make
// an ambient sound at their centre (EntitySound.h; they make no region);
// "soundspace <space>" regions become volumes of that sound space
// (SoundSpaceRegion.h). The class hashes are the labels of the temporary root
// classes the ambient sounds are made from.
//
//   new SoundStaticRegionFactory;   // "soundstatic" regions
//   new TriggerSoundRegionFactory;  // "soundtrigger" regions
#pragma once

#include <cstdint>

#include "Source/gamesound/FoleyFXRegionFactory.h"
#include "Source/world/RedRegionFactory.h"

class SoundStaticRegionFactory : public RedRegionFactory {
public:
    static constexpr uint32_t kClassHash = 0xEDE52A96u;
    SoundStaticRegionFactory() : RedRegionFactory("soundstatic") {}
    // The ambient sound is made; no region (null).
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;
};

class SoundStreamRegionFactory : public RedRegionFactory {
public:
    static constexpr uint32_t kClassHash = 0x93D6C380u;
    SoundStreamRegionFactory() : RedRegionFactory("soundstream") {}
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;
};

class SoundSpaceRegionFactory : public RedRegionFactory {
public:
    SoundSpaceRegionFactory() : RedRegionFactory("soundspace") {}
    // The space's name is its first 511 characters; no such space or no room: null.
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;
};

class TriggerSoundRegionFactory : public RedRegionFactory {
public:
    TriggerSoundRegionFactory() : RedRegionFactory("soundtrigger") {}
    // The word after the type name names the set (its first 63 characters); no such set: a plain region; a full
    // pool: null.
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;
};
