// Stand-ins for the sound region factories of the ambient-sound regions until
// the ambient sounds are built: each records what it gets (RedRegionFactory).
// The class hashes are those the ambient-sound region creator will be given.
//
//   new SoundStaticRegionFactory;   // "soundstatic" regions
#pragma once

#include <cstdint>

#include "Source/world/RedRegionFactory.h"

class SoundStaticRegionFactory : public RedRegionFactory {
public:
    static constexpr uint32_t kClassHash = 0xEDE52A96u;
    SoundStaticRegionFactory() : RedRegionFactory("soundstatic") {}
};

class SoundStreamRegionFactory : public RedRegionFactory {
public:
    static constexpr uint32_t kClassHash = 0x93D6C380u;
    SoundStreamRegionFactory() : RedRegionFactory("soundstream") {}
};

class SoundSpaceRegionFactory : public RedRegionFactory {
public:
    SoundSpaceRegionFactory() : RedRegionFactory("soundspace") {}
};

class TriggerSoundRegionFactory : public RedRegionFactory {
public:
    TriggerSoundRegionFactory() : RedRegionFactory("soundtrigger") {}
};

class FoleyFXRegionFactory : public RedRegionFactory {
public:
    FoleyFXRegionFactory() : RedRegionFactory("foleyfx") {}
};
