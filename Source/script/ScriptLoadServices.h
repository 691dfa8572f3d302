// Stand-in for the deferred Lua events until they are built.
//
//   ClearDeferredLuaEvents();   // unload
#pragma once

// Empties the list of deferred Lua events (unload).
void ClearDeferredLuaEvents();
