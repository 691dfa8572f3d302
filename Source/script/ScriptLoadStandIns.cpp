// Stand-in (weak definitions) for the deferred Lua events and CallLuaGlobal until their owners define them.
#include "Source/script/ScriptLoadStandIns.h"

#include "Source/script/LuaCall.h"
#include "Source/script/LuaRuntime.h"

__attribute__((weak)) void ClearDeferredLuaEvents() {}

// The game-state code calls "ScriptPreInit", "ScriptInit" and "ScriptPostLoad" through it.
__attribute__((weak)) bool CallLuaGlobal(const char* name) { return CallLuaFunction(name); }
