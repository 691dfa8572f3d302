// Stand-in for the level-scoped hook of the environment patches until they are built: it does nothing.
#include "Source/effects/EffectLevelServices.h"

void ReleaseEnvironmentPatches() {}
