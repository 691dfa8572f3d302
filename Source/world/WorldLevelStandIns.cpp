// Stand-in for the level-scoped hooks of the world not built yet: each hook does nothing.
#include "Source/world/WorldLevelServices.h"

void InitFlyRegionGrid(int, int) {}
