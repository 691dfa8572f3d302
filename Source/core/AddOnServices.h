// What the scripts and the online set-up ask of the add-on table: the map
// choice of the shell and whether a mission comes from an add-on.
//
//   SelectAddOnByMap(HashName("tst_addon1"));   // "ScriptCB_SetDCMap"
//   if (IsAddOnMission(missionHash)) ...
#pragma once

#include <cstdint>

// The first entry whose map key is the hash becomes current, else none.
void SelectAddOnByMap(uint32_t mapHash);
// Whether any entry provides the mission.
bool IsAddOnMission(uint32_t missionHash);
