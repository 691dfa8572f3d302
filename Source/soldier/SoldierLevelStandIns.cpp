// Stand-in for the level-scoped hooks of soldiers until that subsystem is built: each hook does nothing.
#include "Source/soldier/SoldierLevelServices.h"

void LoadFirstPersonModels() {}
void BuildSoldierAnimatorPools() {}
void FreeLowResAnimators() {}
void PrepareFirstPersonRenderable() {}
void DestroyFirstPersonRenderable() {}


void FirstPersonRenderable::ResetTable() {}
