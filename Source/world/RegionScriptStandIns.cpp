// Stand-in for the active-region script services: registers no functions and holds no regions.
#include "Source/world/RegionScripts.h"

void RegisterRegionLuaFunctions() {}
void ClearActiveRegions() {}
