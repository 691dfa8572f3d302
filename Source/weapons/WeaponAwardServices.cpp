// The award values of a weapon that damage and the character's life step ask of (objects/DamageServices.h): its
// base class's award category, the award it needs and the award that replaces it.
#include "Source/objects/DamageServices.h"

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponClasses.h"

// A weapon gone since its shot (its soldier destroyed while the shot flew) reads as none.
int16_t GetWeaponAwardCategory(const Weapon* weapon) {
    const WeaponClass* c = GetLiveWeaponClass(weapon);
    return c != nullptr ? c->GetAwardCategory() : int16_t{-1};
}

int16_t GetWeaponAwardRequirement(const Weapon* weapon) {
    return static_cast<int16_t>(GetLiveWeaponClass(weapon) != nullptr ? weapon->GetRequiredAward() : -1);
}

int16_t GetWeaponAwardReplacement(const Weapon* weapon) {
    return static_cast<int16_t>(GetLiveWeaponClass(weapon) != nullptr ? weapon->GetReplacingAward() : -1);
}
