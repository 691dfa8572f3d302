// Stand-in for the weapon until weapons are built: it keeps its description, its ammunition counter, whether it was asked to run and selections; it answers no query, never fires and is no melee weapon.
#include "Source/weapons/Weapon.h"

#include "Source/weapons/AmmoCounter.h"

Weapon::~Weapon() { SetAmmoCounter(nullptr); }

void Weapon::SetAmmoCounter(AmmoCounter* counter) {
    if (counter == ammo_) return;
    if (ammo_ != nullptr) ammo_->Release();
    ammo_ = counter;
}

void Weapon::EnsureRunning() { running_ = true; }
void Weapon::RequestStop() { running_ = false; }

bool Weapon::HandleQuery(int32_t, int32_t, int32_t) { return false; }
bool Weapon::IsMeleeWeapon() const { return false; }
void Weapon::ApplyTeamBonus() { ++teamBonuses_; }
void Weapon::Select(int32_t) { selected_ = true; }
void Weapon::Deselect(int32_t, int32_t) { selected_ = false; }
