// VehicleMusicClass: the music part of a vehicle class: eight track slots
// (one per side of the pilot's team), the speed the vehicle must reach and
// the delay after boarding before a track starts. Read from the class's
// property lines after the engine sound's.
//
//   if (music.SetProperty(hash, value)) ...   // false: not a music property
#pragma once

#include <cstdint>

#include "Source/gamesound/GameMusic.h"

class VehicleMusicClass : public GameMusic {
public:
    static constexpr int kSlots = 8;

    bool SetProperty(uint32_t nameHash, const char* value);

    GameMusic tracks[kSlots];
    float speedThreshold = 0.0f;
    float delay = 0.0f;
};
