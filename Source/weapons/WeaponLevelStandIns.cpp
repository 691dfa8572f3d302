// Stand-in for the level-scoped hooks of weapons until that subsystem is built: each hook does nothing.
#include "Source/weapons/WeaponLevelServices.h"

#include "Source/weapons/WeaponClass.h"

void ReleaseCableRenderResources() {}
void SetupCableRenderResources() {}
