// CharacterAwards: a character's award progress and active awards.
//
//   if (character->GetAwards()->IsAwardActive(3)) ...   // award bit 3 in effect
#pragma once

#include <cstdint>

class CharacterAwards {
public:
    // Whether award `bit` is in effect for the character.
    bool IsAwardActive(int32_t bit) const;
};
