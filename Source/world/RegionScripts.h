// The active-region script services: the five region functions of the
// mission scripts (Source/script/RegionFunctions.cpp) and the end of every
// active region (ActiveRegion.h).
//
//   RegisterRegionLuaFunctions();   // after the region events, at mission start
//   ClearActiveRegions();           // before the region events are emptied, at mission end
#pragma once

void RegisterRegionLuaFunctions();
void ClearActiveRegions();
