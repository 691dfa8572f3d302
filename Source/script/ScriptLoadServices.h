// The deferred Lua events, and a call of a global Lua function for the folders below.
//
//   ClearDeferredLuaEvents();   // unload
//   CallLuaFunctionNumber("SetFlyerControllerConfig", 1.0f);
#pragma once

// Empties the list of deferred Lua events (unload).
void ClearDeferredLuaEvents();

// Calls the global Lua function with one number (LuaCall.h); false when it is missing or fails.
bool CallLuaFunctionNumber(const char* name, float x);
