// Mission-script functions of objectives, messages, pop-ups, the flag game
// type, space assault, timers and the mission's end movie.
//
//   AddMissionObjective(1, "level.tst1.obj1")
//   ActivateObjective("level.tst1.obj1")
//   ShowMessageText("level.tst1.hint", 1)         -- team 1's local players
//   local t = CreateTimer("clock") SetMissionTimer(t) ShowTimer(t)
//
// Texts are localization keys, passed on as their NameHash. Timers are light
// userdata or names; a stale or unknown one does nothing (nil for a result).
#pragma once

struct lua_State;

int ScriptAddMissionObjective(lua_State* L);
int ScriptActivateObjective(lua_State* L);
int ScriptCompleteObjective(lua_State* L);
int ScriptAddMissionHint(lua_State* L);
int ScriptShowObjectiveTextPopup(lua_State* L);
int ScriptShowSelectionTextPopup(lua_State* L);
int ScriptShowMessageText(lua_State* L);
int ScriptBroadcastVoiceOver(lua_State* L);
int ScriptSetFlagGameplayType(lua_State* L);
int ScriptSpaceAssaultEnable(lua_State* L);
int ScriptSpaceAssaultAddCriticalSystem(lua_State* L);
int ScriptSpaceAssaultLinkCriticalSystems(lua_State* L);
int ScriptSpaceAssaultSetupTeamNumbers(lua_State* L);
int ScriptSpaceAssaultSetupBitmaps(lua_State* L);
int ScriptSpaceAssaultGetScoreLimit(lua_State* L);
int ScriptFindTimer(lua_State* L);
int ScriptStopTimer(lua_State* L);
int ScriptSetTimerRate(lua_State* L);
int ScriptGetTimerValue(lua_State* L);
int ScriptGetTimerRate(lua_State* L);
int ScriptGetTimerName(lua_State* L);
int ScriptShowTimer(lua_State* L);
int ScriptSetDefeatTimer(lua_State* L);
int ScriptSetMissionTimer(lua_State* L);
int ScriptSetVictoryTimer(lua_State* L);
int ScriptSetMissionEndMovie(lua_State* L);
