// Stand-in for the dispenser weapons until dispensers are built: no class deploys anything, nothing put down lives, no limit,
// no supply is dispensed.
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponDispenser.h"

EntityClass* GetDispensedObjectClass(const WeaponClass*) { return nullptr; }
int32_t WeaponDispenser::GetDispensedCount(const Weapon*) { return 0; }
int32_t WeaponDispenser::GetDispenseLimit(const Weapon*) { return 0; }
float WeaponDispenser::GetSupplyRate(const WeaponClass*, bool, int32_t) { return 0.0f; }
uint32_t WeaponDispenser::GetSuppliesOfferedNear(const Vector3&, float, bool) { return 0; }
