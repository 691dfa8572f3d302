// The level-unload step of the presentation patches: dust effects, grass patches and leaf patches.
#include "Source/effects/DustEffectClass.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/GrassPatchClass.h"
#include "Source/effects/LeafPatchClass.h"

void ReleaseEnvironmentPatches() {
    DestroyDustEffects();
    DestroyGrassPatches();
    ReleaseLeafPatchClasses();
}
