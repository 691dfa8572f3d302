// While a scope is open on a thread, the game's global operator new takes
// memory from the platform's malloc instead of the current game heap. The
// platform layer's long-lived records (file handles, the path cache, window
// records, message queues) are made and grown inside such scopes, so none of
// them lives in a per-load heap that the game lays out anew.
//
//   { PlatformAllocScope scope; s_files.insert(file); }
#pragma once

class PlatformAllocScope {
public:
    PlatformAllocScope();
    ~PlatformAllocScope();
    PlatformAllocScope(const PlatformAllocScope&) = delete;
    PlatformAllocScope& operator=(const PlatformAllocScope&) = delete;

    // True while a scope is open on this thread.
    static bool Active();
};
