// Mission-script functions that read level data files.
//
//   ReadDataFile("tst1.lvl")                           -- the whole file
//   ReadDataFile("side\\tst.lvl", "tst_inf", {"a", "b"})  -- only the named sections
//   ReadDataFileInGame("extra.lvl")                    -- while the mission runs
//   SetDenseEnvironment("true")                        -- the AI moves as among buildings
//
// Registered by the mission-script table (MissionScriptApi.cpp).
#pragma once

struct lua_State;

// Most names one call of "ReadDataFile" passes on; further ones are dropped.
constexpr int kMaxDataFileNames = 256;

// "ReadDataFile": file, then names or tables of names (1 to 255 arguments,
// the first a string; otherwise nothing). Strings (and numbers) add their
// NameHash; tables add each value that reads as a string; other arguments are
// skipped. A non-empty list limits the read to those sections. "ingame.lvl"
// also sets up the in-game interface script.
int ScriptReadDataFile(lua_State* L);
// "ReadDataFileInGame": the whole file of the first argument, in the current heap.
int ScriptReadDataFileInGame(lua_State* L);
// "SetUrbanEnvironment" and "SetDenseEnvironment" (flag): the AI's dense-environment
// flag; a string is true only as "true" (any case), another value by Lua truth.
int ScriptSetDenseEnvironment(lua_State* L);
