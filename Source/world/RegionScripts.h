// The active-region script services.
//
//   RegisterRegionLuaFunctions();   // after the region events, at mission start
//   ClearActiveRegions();           // before the region events are emptied, at mission end
#pragma once

void RegisterRegionLuaFunctions();
void ClearActiveRegions();
