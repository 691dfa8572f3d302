// Stand-in for the level-scoped hooks of effects until that subsystem is built: each hook does nothing (the particle managers' tear-down deletes the muzzle-flash renderer).
#include "Source/effects/EffectLevelServices.h"

void CreateLeafParticles() {}
void CreateBirdParticles() {}
void CreateFishParticles() {}
// The muzzle-flash renderer goes; the leaf, bird and fish particles are not made yet.
void DestroyParticleManagers() { DestroyMuzzleFlashRenderer(); }
void SetupEffectRenderData() {}
