// What the scripts and the online set-up ask of the add-on table: the map
// choice of the shell and whether a mission comes from an add-on.
//
//   SelectAddOnByMap(HashName("tst_addon1"));   // "ScriptCB_SetDCMap"
//   if (IsAddOnMission(missionHash)) ...
//   BuildScriptDataPath("sound\\tst1_music.lvl", path, sizeof path);   // "data\_lvl_pc\sound\tst1_music.lvl"
#pragma once

#include <cstdint>

// The first entry whose map key is the hash becomes current, else none.
void SelectAddOnByMap(uint32_t mapHash);
// Whether any entry provides the mission.
bool IsAddOnMission(uint32_t missionHash);
// The path of a level data file a script names: "data\_lvl_pc\" + name, or
// with a "dc:" prefix (any case) the current add-on's data folder. False
// (with a debug line) for an absolute path, a ".." component, "dc:" without
// a current add-on, or a path that does not fit.
bool BuildScriptDataPath(const char* name, char* out, int size);
