// Stand-in for building weapons from their classes until weapons are built: a plain Weapon that keeps its description.
#include <new>

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClasses.h"

Weapon* WeaponClass::CreateWeapon(const WeaponDesc& desc) {
    Weapon* weapon = new (std::nothrow) Weapon;
    if (weapon != nullptr) weapon->SetDesc(desc);
    return weapon;
}
