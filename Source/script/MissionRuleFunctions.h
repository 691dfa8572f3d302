// Mission-script functions of the teams, characters, timers and objects the
// sample missions use: "SetTeamName", "SetUnitCount", "AddUnitClass",
// "SetReinforcementCount", "SetSpawnDelay", "GetCharacterUnit",
// "GetCharacterTeam", "CreateTimer", "SetTimerValue", "StartTimer",
// "KillObject", and the shell's "ScriptCB_SetPlayerStatsPoints" and
// "ScriptCB_MetagameSetSide".
//
// Team arguments are checked (0..7); characters against the characters in
// use; objects, timers and classes are found among the live ones. A rejected
// argument does nothing or gives nil.
#pragma once

struct lua_State;

// "SpawnCharacter" (character, matrix) and "CreateMatrix" (angle, axis x y z, position x y z[, base]).
int ScriptSpawnCharacter(lua_State* L);
int ScriptCreateMatrix(lua_State* L);
int ScriptSetTeamName(lua_State* L);
int ScriptSetUnitCount(lua_State* L);
int ScriptAddUnitClass(lua_State* L);
int ScriptSetReinforcementCount(lua_State* L);
int ScriptSetSpawnDelay(lua_State* L);
// ActivateBonus(team, name [, on = true]): the team's bonus (teams 1 and 2 only).
int ScriptActivateBonus(lua_State* L);
int ScriptGetCharacterUnit(lua_State* L);
int ScriptGetCharacterTeam(lua_State* L);
int ScriptCreateTimer(lua_State* L);
int ScriptSetTimerValue(lua_State* L);
int ScriptStartTimer(lua_State* L);
int ScriptKillObject(lua_State* L);
int ScriptSetPlayerStatsPoints(lua_State* L);
// "ScriptCB_MetagameSetSide" (slot, side keyword): slots outside 0..3 change nothing.
int ScriptMetagameSetSide(lua_State* L);
// Forgets which teams' reinforcements the mission script has set (mission end).
void ClearReinforcementMask();
