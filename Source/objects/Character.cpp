// Stand-in for the character until characters are built: the global array of 64 used in index order, the
// set-up a team gives, what it controls, the damage-note counters and a count of unit deaths.
#include "Source/objects/Character.h"

#include "Source/objects/CharacterAwards.h"

namespace {

Character s_characters[Character::kMaxCharacters];
CharacterAwards s_awards[Character::kMaxCharacters];
int32_t s_inUse = 0;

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
        s_awards[i] = CharacterAwards();
    }
    s_inUse = 0;
}

Character* Character::TakeFreeRecord() { return s_inUse < kMaxCharacters ? Get(s_inUse++) : nullptr; }

int32_t Character::GetCount() { return s_inUse; }

void Character::Setup(int32_t teamIndex, const char16_t* name, int32_t player) {
    team = teamIndex;
    playerIndex = player;
    int32_t i = 0;
    for (; name != nullptr && i < kNameLength - 1 && name[i] != 0; ++i) name_[i] = name[i];
    name_[i] = 0;
}

void Character::NoteDamageDealt(float multiplier, int32_t targetTeam) {
    ++damageDealtNotes;
    lastNoteMultiplier = multiplier;
    lastNoteTeam = targetTeam;
}

Controllable* Character::GetControllable() const {
    if (remote_ != nullptr) return remote_;
    if (vehicle_ != nullptr) return vehicle_;
    return unit_;
}

void Character::OnUnitDied() {
    ++unitDeaths_;
    unit_ = nullptr;
}

CharacterAwards* Character::GetAwards() { return index_ >= 0 ? &s_awards[index_] : nullptr; }
