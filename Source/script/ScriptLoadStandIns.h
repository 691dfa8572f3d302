// Stand-in (weak definitions) for the event manager's start and stop and the
// deferred Lua events until the event lists land; their own definitions
// replace these.
//
//   EventManager::Init();   // mission start
//   EventManager::Shutdown(); ClearDeferredLuaEvents();   // mission end, unload
#pragma once

// Empties the list of deferred Lua events (unload).
void ClearDeferredLuaEvents();

class EventManager {
public:
    static void Init();
    static void Shutdown();
};
