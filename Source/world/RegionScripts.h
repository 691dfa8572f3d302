// Stand-in for the active-region script services until the region watcher is built.
//
//   RegisterRegionLuaFunctions();   // after the region events, at mission start
//   ClearActiveRegions();           // before the region events are emptied, at mission end
#pragma once

void RegisterRegionLuaFunctions();
void ClearActiveRegions();
