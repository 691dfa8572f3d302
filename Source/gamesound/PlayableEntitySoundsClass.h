// PlayableEntitySoundsClass: the 28 event sounds of a playable class
// (soldiers, rolling robot units), read from the class's property lines: a
// first bank of 13, a second bank of 13 whose entry 14 + i answers entry
// 1 + i, and two more. A derived class starts from its parent's 28. The
// owners choose which entry plays when.
//
//   EntitySoldierClass(base) : PlayableEntitySoundsClass(base) ...
//   if (PlayableEntitySoundsClass::SetProperty(hash, value)) return true;   // false: not one of its sounds
//   cls.Entry(5).Play(&position, &velocity);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"

class PlayableEntitySoundsClass {
public:
    static constexpr int kBankSize = 13;
    static constexpr int kEntryCount = 28;
    // The property key of each entry, entry 1 first.
    static const uint32_t kKeys[kEntryCount];

    explicit PlayableEntitySoundsClass(const PlayableEntitySoundsClass* parent = nullptr);

    // For the 28 keys: the entry is set from the value (" defer" defers it)
    // and true; any other key: false.
    bool SetProperty(uint32_t nameHash, const char* value);
    // Entry 1..28; an empty reference outside.
    const SoundRef& Entry(int entry) const;

    SoundRef firstBank[kBankSize];
    SoundRef secondBank[kBankSize];
    SoundRef extra[2];
};
