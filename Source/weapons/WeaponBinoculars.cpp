/*
 * Makes the binoculars' weapon object, or null when memory runs out.
 */
#include "Source/weapons/WeaponBinoculars.h"

Weapon* WeaponBinocularsClass::NewWeapon(const WeaponDesc& desc) {
    return new (std::nothrow) WeaponBinoculars(this, desc);
}
