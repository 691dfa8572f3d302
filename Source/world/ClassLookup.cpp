/*
 * Finds explosion classes by name hash; 0 means no class.
 */
#include "Source/world/ClassLookup.h"

#include "Source/weapons/WeaponClasses.h"

ExplosionClass* FindExplosionClass(uint32_t nameHash) {
    if (nameHash == 0) return nullptr;
    return ExplosionClass::Find(nameHash);
}
