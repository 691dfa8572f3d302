// The mission script's AI functions: goals ("AddAIGoal", "DeleteAIGoal",
// "ClearAIGoals") and difficulty ("SetAIDifficulty", "EnableAIAutoBalance",
// "DisableAIAutoBalance").
//
//   local g = AddAIGoal(1, "Conquest", 100)
//   DeleteAIGoal(g)
#pragma once

struct lua_State;

int ScriptAddAIGoal(lua_State* L);
int ScriptDeleteAIGoal(lua_State* L);
int ScriptClearAIGoals(lua_State* L);
int ScriptSetAIDifficulty(lua_State* L);
int ScriptEnableAIAutoBalance(lua_State* L);
int ScriptDisableAIAutoBalance(lua_State* L);
