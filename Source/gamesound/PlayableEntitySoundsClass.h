// PlayableEntitySoundsClass: the sound set of a playable class (soldiers,
// vehicles), read from the class's property lines.
//
//   if (sounds.SetProperty(hash, value)) ...   // false: not one of its sounds
#pragma once

#include <cstdint>

class PlayableEntitySoundsClass {
public:
    bool SetProperty(uint32_t nameHash, const char* value);
};
