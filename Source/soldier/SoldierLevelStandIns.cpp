// Stand-in for the level-scoped hooks of soldiers until that subsystem is built: each hook does nothing.
#include "Source/soldier/SoldierLevelServices.h"

void LoadFirstPersonModels() {}
void PrepareFirstPersonRenderable() {}
void DestroyFirstPersonRenderable() {}


void FirstPersonRenderable::ResetTable() {}
