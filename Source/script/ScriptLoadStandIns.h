// Stand-in (weak definitions) for the Lua state and script registration until the scripting layer lands; its own definitions replace these.
//
// The level load opens the state, registers the script functions and runs the
// mission script; the stand-in opens nothing and finds no script:
//   OpenLuaState(); RegisterScriptCallbacks(); if (RunLuaScript("tst1")) CallLuaGlobal("ScriptPreInit");
#pragma once

// Opens the state once per load (no effect while open).
void OpenLuaState();
// Forgets the state.
void CloseLuaState();
bool IsLuaStateOpen();
void DestroyLuaPools();
// Every script-function table, before any script runs.
void RegisterScriptCallbacks();
// The mission-script table (again after the mission script body ran).
void RegisterMissionScriptApi();
// Runs the named script chunk once per load; false when there is none.
bool RunLuaScript(const char* name);
// Calls the global function of that name; false when it is missing.
bool CallLuaGlobal(const char* name);
void ClearRunningLuaScript();
void ClearScriptList();
// Full collection when forced, else on every 64th call.
void LuaCollectGarbage(bool force);
void ClearDeferredLuaEvents();

class EventManager {
public:
    static void Init();
    static void Shutdown();
};
