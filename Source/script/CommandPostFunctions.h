// Mission-script functions of the command posts: "GetCommandPostBleedValue"
// (post name, team) and "AICanCaptureCP" (post name, team, flag).
//
//   local bleed = GetCommandPostBleedValue("cp1", 2)   -- nil for an unknown post or team
//   AICanCaptureCP("cp1", 2, false)                    -- team 2's bots no longer count there
//
// Posts are found by name (ignoring case) among the used slots; teams are
// 0..7. A rejected argument does nothing or gives nil.
#pragma once

struct lua_State;

int ScriptGetCommandPostBleedValue(lua_State* L);
int ScriptAICanCaptureCP(lua_State* L);
