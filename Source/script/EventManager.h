// Game events carried into mission scripts.
//
//   // one static event per kind of event (Event.h):
//   EventManager::Event<Character, DamageOwner> s_characterDeath("CharacterDeath");
//   s_characterDeath.RegisterRelease();                 // "ReleaseCharacterDeath"
//   s_characterDeath.RegisterOn();                      // "OnCharacterDeath"
//   s_characterDeath.RegisterOnKind<TeamMatcher>();     // "OnCharacterDeathTeam"
//   s_characterDeath.Fire(character, &killer);          // every matching handler, newest first
//
//   EventManager::Init();       // mission start: every event's script functions
//   EventManager::Shutdown();   // mission end: every game event's list emptied
//
// A script registers a Lua function with On<E>(f) and gets a handle (light
// userdata) that it passes to any Release<E> to drop the registration. A
// handle is a registration serial, never an address: a handle that names no
// live registration (released before, emptied by Shutdown, or made up) is
// ignored, so a second release does nothing. Registrations and releases
// made while an event is being delivered are safe; a handler registered
// during a delivery is not called by it.
//
// User events ("CreateUserEvent", UserEvents.cpp) use the same machinery
// with LuaObject subjects and arguments.
//
// Every registry reference a node holds belongs to the Lua state it was made
// in; once that state is gone, the reference is neither called nor released.
// Main thread only.
#pragma once

#include <cstdint>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

class EventManager {
public:
    class Node;
    template <class Subject, class Arg>
    class Event;
    template <class Subject, class Arg>
    class LuaCallback;
    struct LuaObject;
    class LuaObjectMatches;

    // Mission start: registers the script functions of every event in the
    // current Lua state ("CreateUserEvent" among them); frees the user events
    // of Lua states that are gone.
    static void Init();
    // Mission end: empties the list of every game event (user events keep theirs).
    static void Shutdown();

    // Detaches a handler and prunes the filters it leaves empty.
    static void ReleaseHandle(Node* node);
    // The live handler a script handle names; null for anything else.
    static Node* FindHandle(const void* handle);
    // ReleaseHandle on the handler the handle names; false when it names none.
    static bool ReleaseScriptHandle(const void* handle);
    // Number of live handler registrations (all events).
    static uint32_t LiveHandleCount();

    // Binds the global named prefix+name+kind+subKind (at most 63 characters)
    // to `handler` with the event's address as its one upvalue; on a
    // multiplayer client to a function that does nothing. The Lua stack is
    // left as it was.
    static void RegisterEventFunction(const char* prefix, const char* name, const char* kind, const char* subKind,
                                      lua_CFunction handler, const void* event);
    // The same, whatever the network role.
    static void RegisterEventFunctionAlways(const char* prefix, const char* name, const char* kind,
                                            const char* subKind, lua_CFunction handler, const void* event);

    // Events known to be alive (every constructed event registers itself), so
    // a script function whose event was freed does nothing.
    static void AddLiveEvent(const void* event);
    static void RemoveLiveEvent(const void* event);
    static bool IsLiveEvent(const void* event);

    // Identity of the current Lua state (0 when none is open): a registry
    // reference made in one state is used only while that state is current.
    static uint32_t CurrentLuaEpoch();
    static bool IsCurrentLuaEpoch(uint32_t epoch);
    // Releases a registry reference made under `epoch`; nothing when the
    // reference is none or its state is gone.
    static void UnrefLua(uint32_t epoch, int reference);

    // Script functions of user events (UserEvents.cpp).
    static int ScriptCreateUserEvent(lua_State* L);
    static int ScriptTriggerUserEvent(lua_State* L);
    // Frees the user events (with their registrations) of Lua states that
    // are gone, or every user event.
    static void FreeUserEvents(bool onlyOfGoneStates);
    static uint32_t UserEventCount();

    // Release<E>(handle): any event's release function releases any handle.
    static int ScriptRelease(lua_State* L);
    // Bound instead of the event functions on a multiplayer client.
    static int ScriptNothing(lua_State* L);

    // Event data outlives level loads (user events stay until the next
    // mission start): nodes and tables are allocated in the "Application"
    // heap, selected around each allocation.
    static int SelectEventHeap();
    static void RestoreHeap(int previous);
    // False when the event heap is too full for another user event or
    // handler: scripts then get an error instead of memory from outside it.
    static bool EventHeapHasRoom();

    // Internal: handle serials of the live handlers.
    static uint64_t AddHandle(Node* node);
    static void RemoveHandle(uint64_t serial);

    // Kind texts of filters, compared by identity.
    static const char kKindName[];
    static const char kKindTeam[];
    static const char kKindClass[];
    static const char kKindMatch[];
    static const char kKindRegion[];   // empty text
    static const char kKindTimer[];    // empty text
};

// Conversion of event subjects and arguments into Lua values. A subject or
// argument type T provides a specialization
//   template <> struct EventValue<T> { static bool Push(lua_State* L, const T* value); };
// that pushes the value (or nothing for an event without argument) and
// yields false when the value cannot be converted (then nothing is left
// pushed). The specialization must be declared before the event's Fire is
// instantiated.
template <class T>
struct EventValue;

template <>
struct EventValue<char> {   // events without argument: nothing is pushed
    static bool Push(lua_State*, const char*) { return true; }
};
template <>
struct EventValue<int32_t> {
    static bool Push(lua_State* L, const int32_t* value);
};
template <>
struct EventValue<float> {
    static bool Push(lua_State* L, const float* value);
};
// A set of characters: a new table whose entries 1, 2 ... hold, ascending,
// the numbers of the bits set.
template <>
struct EventValue<uint64_t> {
    static bool Push(lua_State* L, const uint64_t* value);
};

// The shared placeholder byte raisers of events without argument pass.
extern char g_eventNoArgument;
