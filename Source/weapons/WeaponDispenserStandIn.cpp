// Stand-in for the dispenser weapons' deployed object class until dispensers are built: no class deploys anything.
#include "Source/weapons/WeaponClasses.h"

EntityClass* GetDispensedObjectClass(const WeaponClass*) { return nullptr; }
