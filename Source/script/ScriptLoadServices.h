// The deferred Lua events.
//
//   ClearDeferredLuaEvents();   // unload
#pragma once

// Empties the list of deferred Lua events (unload).
void ClearDeferredLuaEvents();
