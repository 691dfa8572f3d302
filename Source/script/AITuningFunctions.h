// Mission-script functions that tune the AI: view and vehicle-notify ranges,
// the sniping distance, the planning graph's blocked arc groups, forcing a
// team's bots out of their vehicles, and AI command names.
//
//   BlockPlanningGraphArcs(1, 3)              -- groups 1 and 3: mask 0x5
//   UnblockPlanningGraphArcs("bridge")        -- a named group of the loaded graph
//   ForceAIOutOfVehicles(2, true)
//   print(TranslateAICommand(19))             -- "getintovehicle"
#pragma once

struct lua_State;

int ScriptSetAIViewMultiplier(lua_State* L);
int ScriptAISnipeSuitabilityDist(lua_State* L);
int ScriptSetAIVehicleNotifyRadius(lua_State* L);
int ScriptTogglePlanningGraphArcs(lua_State* L);
int ScriptBlockPlanningGraphArcs(lua_State* L);
int ScriptUnblockPlanningGraphArcs(lua_State* L);
int ScriptForceAIOutOfVehicles(lua_State* L);
int ScriptTranslateAICommand(lua_State* L);
