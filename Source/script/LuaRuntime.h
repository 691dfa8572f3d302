// The Lua state of a level load and the scripts it runs.
//
//   OpenLuaState();                         // once per load (no effect while open)
//   RegisterScriptCallbacks();              // every native function (ScriptRegistration.h)
//   RunLuaScript("abc1a");                  // the mission script: once per load
//   CallLuaGlobal("ScriptPreInit");
//   DoLuaFile("shell_interface");           // any held script by name; 0 when none
//   ...
//   CloseLuaState();                        // at unload: the state is forgotten
//
// A new level layout (SetupLevelHeaps) forgets the state as well, since its
// memory goes with the old "Lua" heap, and builds the new Lua pools. Closing
// ends the load's script: the next load may run its mission script again.
// The state is Lua 5.1 opened on the pool allocator (LuaAllocator.h). Scripts
// reach files only through native functions: dofile, loadfile, require and
// the package library are absent, "io" holds only the three standard handles
// (without methods) and "os" is empty. Scripts are source text only: a
// binary chunk (first byte 0x1B) given to loadstring or load is a script
// error, a held script holding one is skipped with a warning, and
// string.dump and debug.sethook are absent. print writes to the debug log
// (severity INFORM); script errors are shown nowhere but are written to the
// debug log at WARNING. Every call into Lua runs protected: an error outside
// a protected call (a panic) is logged and the call that met it returns as
// failed; the program goes on. A memory request the pools and the heap
// cannot serve fails inside Lua (the protected call reports a memory error);
// outside any protected call it is fatal.
//
// A count hook looks for a close request (PlatformCloseRequested) every
// 10,000 instructions; once one is pending every instruction raises a script
// error, so a script that never returns cannot keep the game from closing.
//
// Native functions: the Lua library raises errors with longjmp, so a native
// function must not hold objects with destructors across luaL_check* calls.
// Main thread only.
#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "Source/gamesound/GameMusic.h"

// What the sound script functions keep between calls. The in-game music is
// not built: a reset counts the music handles it would make.
struct ScriptSoundState {
    bool soundEnabled = true;
    uint32_t shellMusic = 0;            // NameHash of the shell music stream; 0 = none
    float shellMusicTimer = 0.0f;       // seconds the stopped shell music has waited
    float shellMusicInterval = 10.0f;   // seconds before it restarts
    float musicFadeTimes[2] = {15.0f, 15.0f};
    uint32_t musicHandlesMade = 0;
    GameMusic music;                    // the in-game music of "ScriptCB_PlayInGameMusic"
};

struct LuaRuntime {
    lua_State* state = nullptr;
    bool open = false;
    uint32_t currentScript = 0;   // NameHash of the script RunLuaScript started; 0 = none
    int32_t callBase = 0;         // stack slot of the function pushed by a Begin call
    uint32_t openSerial = 0;      // counts the states opened; names the current one
    ScriptSoundState sound;
};

// Before the sound table is registered: no shell music, timer 0, sound on,
// a new in-game music handle, music fade times 15 s.
void ResetScriptSoundState();

LuaRuntime& GetLuaRuntime();
lua_State* GetLuaState();
bool IsLuaStateOpen();

void OpenLuaState();
void CloseLuaState();

bool RunLuaScript(const char* name);
bool ClearRunningLuaScript();
int DoLuaFile(const char* name);
bool CallLuaGlobal(const char* name);

// Assigns `function` as a closure over the top `upvalues` stack values to the
// global `name`.
void RegisterLuaFunction(const char* name, lua_CFunction function, int upvalues);

// Runs `body` with the panic handler armed: a Lua error raised outside any
// protected call inside it is logged and ends `body`; yields false then.
// `body` must not hold objects with destructors.
bool LuaRunUnpanicked(void (*body)(lua_State* L, void* context), void* context);

// Scripts' error output goes nowhere.
void LuaErrorHook(const char* message);
// Writes the error message on the stack top to the debug log (warning),
// prefixed by `where` (a chunk or call name).
void LogLuaError(lua_State* L, const char* where);
