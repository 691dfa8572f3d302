// Stand-in for building weapons from their classes until weapons are built: a plain Weapon that keeps its description and its ammunition counter (clips of one shot: the classes read no clip size yet).
#include <new>

#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClasses.h"

Weapon* WeaponClass::CreateWeapon(const WeaponDesc& desc) {
    Weapon* weapon = new (std::nothrow) Weapon;
    if (weapon == nullptr) return nullptr;
    weapon->SetDesc(desc);
    weapon->SetClass(this);
    // The ammunition: the shared weapon's counter, else one of its own.
    AmmoCounter* shared = desc.sharedAmmo != nullptr ? desc.sharedAmmo->GetAmmoCounter() : nullptr;
    weapon->SetAmmoCounter(shared != nullptr ? shared->AddRef() : new (std::nothrow) AmmoCounter(nullptr, desc.ammo));
    return weapon;
}
