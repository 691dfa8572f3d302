// Stand-in for the character until characters are built: the global array of 64 and the damage-note counters.
#include "Source/objects/Character.h"

namespace {

Character s_characters[Character::kMaxCharacters];

}  // namespace

Character* Character::Get(int32_t index) {
    if (index < 0 || index >= kMaxCharacters) return nullptr;
    Character& c = s_characters[index];
    c.index_ = index;
    return &c;
}

void Character::ResetAll() {
    for (int32_t i = 0; i < kMaxCharacters; ++i) {
        s_characters[i] = Character();
        s_characters[i].index_ = i;
    }
}

void Character::NoteDamageDealt(float multiplier, int32_t targetTeam) {
    ++damageDealtNotes;
    lastNoteMultiplier = multiplier;
    lastNoteTeam = targetTeam;
}
