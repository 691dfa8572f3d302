// Stand-in for the weapon until weapons are built: it keeps its description, whether it was asked to run and selections; it answers no query and is no melee weapon; a class sound is recorded, not played.
#include "Source/weapons/Weapon.h"

void Weapon::EnsureRunning() { running_ = true; }
void Weapon::RequestStop() { running_ = false; }

bool Weapon::HandleQuery(int32_t, int32_t, int32_t) { return false; }
bool Weapon::IsMeleeWeapon() const { return false; }
void Weapon::ApplyTeamBonus() { ++teamBonuses_; }
void Weapon::Select(int32_t) { selected_ = true; }
void Weapon::Deselect(int32_t, int32_t) { selected_ = false; }
void Weapon::PlayClassSound(int32_t index) { lastClassSound_ = index; }
