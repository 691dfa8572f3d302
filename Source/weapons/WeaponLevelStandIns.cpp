// Stand-in for the level-scoped hooks of weapons until that subsystem is built: each hook does nothing.
#include "Source/weapons/WeaponLevelServices.h"

void ReleaseCableRenderResources() {}
void SetupCableRenderResources() {}

void WeaponMelee::ResetTrails() {}
void WeaponMelee::SetupTrails() {}
