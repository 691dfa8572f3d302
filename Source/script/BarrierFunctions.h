// The mission script's barrier switches: each string argument, up to the
// first that is not one, names a planner barrier, which is enabled,
// disabled or toggled. Unknown names are skipped.
//
//   DisableBarriers("pond_edge", "cliff")
//   ToggleBarriers("gate")
#pragma once

struct lua_State;

int ScriptEnableBarriers(lua_State* L);
int ScriptDisableBarriers(lua_State* L);
int ScriptToggleBarriers(lua_State* L);
