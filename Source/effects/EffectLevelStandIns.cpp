// Stand-in for the dust and grass patches' part of the level's environment tear-down until they are built: the leaf
// patches go.
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/LeafPatchClass.h"

void ReleaseEnvironmentPatches() { ReleaseLeafPatchClasses(); }
