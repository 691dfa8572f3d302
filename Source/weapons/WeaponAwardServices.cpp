// The award values of a weapon that damage and the character's life step ask of (objects/DamageServices.h): its
// base class's award category, the award it needs and the award that replaces it.
#include "Source/objects/DamageServices.h"

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"

int16_t GetWeaponAwardCategory(const Weapon* weapon) {
    const WeaponClass* c = weapon != nullptr ? weapon->GetBaseClass() : nullptr;
    return c != nullptr ? c->GetAwardCategory() : int16_t{-1};
}

int16_t GetWeaponAwardRequirement(const Weapon* weapon) {
    return static_cast<int16_t>(weapon != nullptr ? weapon->GetRequiredAward() : -1);
}

int16_t GetWeaponAwardReplacement(const Weapon* weapon) {
    return static_cast<int16_t>(weapon != nullptr ? weapon->GetReplacingAward() : -1);
}
