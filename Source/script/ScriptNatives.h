// Native functions whose whole behaviour rests on the script layer itself
// (registered by the row tables; see ScriptRegistration.h).
#pragma once

struct lua_State;

// General table.
int ScriptDoFile(lua_State* L);             // "ScriptCB_DoFile": exactly one string
int ScriptGetPlatform(lua_State* L);        // "ScriptCB_GetPlatform": "PC"
// Interface table.
int ScriptIsPal(lua_State* L);              // "ScriptCB_IsPAL": 0
// Mission-script table.
int ScriptSetPs2ModelMemory(lua_State* L);  // "SetPS2ModelMemory": no effect
int ScriptFindEntityClass(lua_State* L);    // "FindEntityClass": class by name, null userdata when none
int ScriptGetObjectPtr(lua_State* L);       // "GetObjectPtr": a GameObject, or nil
int ScriptGetEntityPtr(lua_State* L);       // "GetEntityPtr": an EntityEx, or nil
