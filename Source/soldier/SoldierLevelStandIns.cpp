// Stand-in for the level-scoped hooks of soldiers until that subsystem is built: each hook does nothing.
#include "Source/soldier/SoldierLevelServices.h"

void ResetSoldierAnimationBanks() {}
void PrepareSoldierAnimator() {}
void LoadFirstPersonModels() {}
void BuildSoldierAnimatorPools() {}
void FreeLowResAnimators() {}
void ReleaseSoldierAnimator() {}
void PrepareFirstPersonRenderable() {}
void DestroyFirstPersonRenderable() {}


void FirstPersonRenderable::ResetTable() {}
