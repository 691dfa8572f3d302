// Stand-in for the level-scoped hooks of soldiers until that subsystem is built: each hook does nothing, but the animator's release frees the animation parameters and their name table at unload.
#include "Source/soldier/SoldierLevelServices.h"

#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationParams.h"

void PrepareSoldierAnimator() {}
void LoadFirstPersonModels() {}
void BuildSoldierAnimatorPools() {}
void FreeLowResAnimators() {}
void ReleaseSoldierAnimator() {
    FreeSoldierAnimationParams();
    DestroySoldierAnimationNameTable();
}
void PrepareFirstPersonRenderable() {}
void DestroyFirstPersonRenderable() {}


void FirstPersonRenderable::ResetTable() {}
