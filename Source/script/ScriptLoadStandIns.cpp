// Stand-in (weak definitions) for the Lua state and script registration until the scripting layer lands; its own definitions replace these.
#include "Source/script/ScriptLoadStandIns.h"

#include "base/Log.h"

namespace {
bool s_open = false;
}

__attribute__((weak)) void OpenLuaState() { s_open = true; }
__attribute__((weak)) void CloseLuaState() { s_open = false; }
__attribute__((weak)) bool IsLuaStateOpen() { return s_open; }
__attribute__((weak)) void DestroyLuaPools() {}
__attribute__((weak)) void RegisterScriptCallbacks() {}
__attribute__((weak)) void RegisterMissionScriptApi() {}
__attribute__((weak)) bool RunLuaScript(const char* name) {
    SK_LOG(LOG_INFORM, "script %s not run: no Lua state yet", name != nullptr ? name : "(null)");
    return false;
}
__attribute__((weak)) bool CallLuaGlobal(const char* name) {
    (void)name;
    return false;
}
__attribute__((weak)) void ClearRunningLuaScript() {}
__attribute__((weak)) void ClearScriptList() {}
__attribute__((weak)) void LuaCollectGarbage(bool) {}
__attribute__((weak)) void ClearDeferredLuaEvents() {}

__attribute__((weak)) void EventManager::Init() {}
__attribute__((weak)) void EventManager::Shutdown() {}
