// Sound region factories (RedRegionFactory) of the ambient-sound regions. The
// class hashes are those the ambient-sound region creator will be given.
//
//   new SoundStaticRegionFactory;   // "soundstatic" regions
#pragma once

#include <cstdint>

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

class TriggerSoundRegionFactory : public RedRegionFactoryStandIn {
public:
    TriggerSoundRegionFactory() : RedRegionFactoryStandIn("soundtrigger") {}
};

class FoleyFXRegionFactory : public RedRegionFactoryStandIn {
public:
    FoleyFXRegionFactory() : RedRegionFactoryStandIn("foleyfx") {}
};
