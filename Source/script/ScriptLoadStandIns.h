// Stand-in (weak definitions) for the deferred Lua events and CallLuaGlobal
// until their owners define them; their own definitions replace these.
//
//   ClearDeferredLuaEvents();   // unload
#pragma once

// Empties the list of deferred Lua events (unload).
void ClearDeferredLuaEvents();
