// Stand-in for the dispenser weapons until dispensers are built: no class deploys anything, nothing put down lives, no limit.
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponDispenser.h"

EntityClass* GetDispensedObjectClass(const WeaponClass*) { return nullptr; }
int32_t WeaponDispenser::GetDispensedCount(const Weapon*) { return 0; }
int32_t WeaponDispenser::GetDispenseLimit(const Weapon*) { return 0; }
