// The level-unload step of the presentation patches: dust effects and grass patches.
#include "Source/effects/DustEffectClass.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/GrassPatchClass.h"

void ReleaseEnvironmentPatches() {
    DestroyDustEffects();
    DestroyGrassPatches();
}
