// Stand-in (weak definitions) for the event manager's start and stop, the deferred Lua events and CallLuaGlobal until their owners define them.
#include "Source/script/ScriptLoadStandIns.h"

#include "Source/script/LuaCall.h"
#include "Source/script/LuaRuntime.h"

__attribute__((weak)) void ClearDeferredLuaEvents() {}

__attribute__((weak)) void EventManager::Init() {}
__attribute__((weak)) void EventManager::Shutdown() {}

// The game-state code calls "ScriptPreInit", "ScriptInit" and "ScriptPostLoad" through it.
__attribute__((weak)) bool CallLuaGlobal(const char* name) { return CallLuaFunction(name); }
