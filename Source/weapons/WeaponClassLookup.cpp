/*
 * Guards the class list search so that hash 0 finds nothing.
 */
#include "Source/weapons/WeaponClassLookup.h"

#include "Source/weapons/WeaponClasses.h"

WeaponClass* FindWeaponClass(uint32_t nameHash) { return nameHash != 0 ? WeaponClass::Find(nameHash) : nullptr; }
