/*
 * Keeps the records behind script event registrations: which events are alive, which serial stands
 * for which handler node, and which Lua state a function reference belongs to. Scripts hold only
 * serials, and the event functions carry an event address as their upvalue, so both are looked up
 * in tables here before anything is used as a pointer. Init registers the script functions once a
 * Lua state is open, and Shutdown empties the game's events at mission end. The tables grow with
 * the application heap selected, and the previous heap is restored afterwards.
 */
#include "Source/script/EventManager.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstdio>
#include <new>
#include <unordered_map>
#include <vector>

#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/MissionTimers.h"
#include "Source/script/EventNode.h"
#include "Source/script/GameEventGroups.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"
#include "Source/world/RegionScripts.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

// FindOrAddFilter compares these kinds by address, not by text, so matchers of one kind must all
// return the same array.
const char EventManager::kKindName[] = "Name";
const char EventManager::kKindTeam[] = "Team";
const char EventManager::kKindClass[] = "Class";
const char EventManager::kKindMatch[] = "Match";
const char EventManager::kKindRegion[] = "";
const char EventManager::kKindTimer[] = "";

char g_eventNoArgument = 0;

namespace {

constexpr int kFunctionNameSize = 64;
constexpr uint32_t kTimerPoolCapacity = 64;

// Neither table is ever freed: static events and their nodes may go away
// after every other static object at exit.
std::unordered_map<uint64_t, EventManager::Node*>& Handles() {
    // Built on the first call, so an event constructed during static initialisation can already
    // use the table, whatever the order of initialisation.
    static auto* handles = [] {
        const int previous = EventManager::SelectEventHeap();
        auto* table = new std::unordered_map<uint64_t, EventManager::Node*>;
        EventManager::RestoreHeap(previous);
        return table;
    }();
    return *handles;
}
// Handles are odd serials far from small numbers and from aligned addresses,
// so neither a stray number nor a pointer a script holds names a live one.
constexpr uint64_t kHandleBase = 0x5E7A00000001ull;
// AddHandle steps this by two, which keeps the serials odd: 0x5E7A00000001, then 0x5E7A00000003.
uint64_t s_nextHandle = kHandleBase;

std::vector<const void*>& LiveEvents() {
    static auto* events = [] {
        const int previous = EventManager::SelectEventHeap();
        auto* list = new std::vector<const void*>;
        EventManager::RestoreHeap(previous);
        return list;
    }();
    return *events;
}

// Registry key of the Lua state's epoch number.
char s_epochKey = 0;
uint32_t s_epochCounter = 0;

// The epoch last read, and the open state it belongs to (the runtime's open serial).
uint32_t s_cachedEpoch = 0;
uint32_t s_cachedSerial = 0;

// The cached epoch counts only for the open serial it was read under; a changed serial forces a
// registry read. A missing epoch returns 0 and is not cached, which lets CurrentLuaEpoch store one
// and read it back.
uint32_t ReadEpoch(lua_State* L) {
    if (s_cachedEpoch != 0 && s_cachedSerial == GetLuaRuntime().openSerial) return s_cachedEpoch;
    lua_pushlightuserdata(L, &s_epochKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const uint32_t epoch = lua_type(L, -1) == LUA_TNUMBER ? static_cast<uint32_t>(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 1);
    if (epoch != 0) {
        s_cachedEpoch = epoch;
        s_cachedSerial = GetLuaRuntime().openSerial;
    }
    return epoch;
}

lua_State* OpenState() { return IsLuaStateOpen() ? GetLuaState() : nullptr; }

// prefix + name + kind + subKind, cut to the function-name size (null parts are empty).
void FormatFunctionName(char (&out)[kFunctionNameSize], const char* prefix, const char* name, const char* kind,
                        const char* subKind) {
    std::snprintf(out, sizeof(out), "%s%s%s%s", prefix != nullptr ? prefix : "", name != nullptr ? name : "",
                  kind != nullptr ? kind : "", subKind != nullptr ? subKind : "");
}

}  // namespace

// ---- Handles ----

uint64_t EventManager::AddHandle(Node* node) {
    if (node == nullptr) return 0;
    const uint64_t serial = s_nextHandle;
    s_nextHandle += 2;
    const int previous = SelectEventHeap();
    // The table takes no reference on the node, so the entry must be removed before the node goes
    // away.
    Handles()[serial] = node;
    RestoreHeap(previous);
    return serial;
}

void EventManager::RemoveHandle(uint64_t serial) { Handles().erase(serial); }

// The handle is only a number to look up and is never dereferenced, so a stale or made-up value
// gives null.
EventManager::Node* EventManager::FindHandle(const void* handle) {
    const uint64_t serial = reinterpret_cast<uintptr_t>(handle);
    if (serial == 0) return nullptr;
    auto& handles = Handles();
    auto it = handles.find(serial);
    return it == handles.end() ? nullptr : it->second;
}

bool EventManager::ReleaseScriptHandle(const void* handle) {
    Node* node = FindHandle(handle);
    if (node == nullptr) return false;
    RemoveHandle(reinterpret_cast<uintptr_t>(handle));   // a second release finds nothing
    ReleaseHandle(node);
    return true;
}

uint32_t EventManager::LiveHandleCount() { return static_cast<uint32_t>(Handles().size()); }

void EventManager::ReleaseHandle(Node* node) {
    if (node == nullptr) return;
    // The owner is read first because Detach may drop the node's last reference. The loop then
    // removes filters left empty, moving up until one still has children or the root, which has no
    // owner, is reached. Releasing the only OnEnterRegionTeam handler removes its team filter,
    // then the region filter if nothing else is in it.
    Node* owner = node->GetOwner();
    node->Detach();
    while (owner != nullptr && owner->GetOwner() != nullptr && owner->GetFirst() == nullptr) {
        Node* up = owner->GetOwner();
        owner->Detach();
        owner = up;
    }
}

// ---- Live events ----

void EventManager::AddLiveEvent(const void* event) {
    const int previous = SelectEventHeap();
    LiveEvents().push_back(event);
    RestoreHeap(previous);
}

// Returns the heap selected before. Pass it to RestoreHeap after the allocation, or later
// allocations stay on the application heap.
int EventManager::SelectEventHeap() { return MemHeapSelect(kHeapApplication); }

void EventManager::RestoreHeap(int previous) { MemHeapSelect(previous); }

bool EventManager::EventHeapHasRoom() {
    // What the rest of the game keeps of the heap that events share.
    constexpr uint32_t kReserve = 1u << 20;
    return MemHeapFreeBytes(kHeapApplication) >= kReserve;
}

void EventManager::RemoveLiveEvent(const void* event) {
    auto& events = LiveEvents();
    auto it = std::find(events.begin(), events.end(), event);
    if (it != events.end()) events.erase(it);
}

// Compares addresses only, so it can be asked about an event that is already destroyed;
// UpvalueEvent relies on this before its cast.
bool EventManager::IsLiveEvent(const void* event) {
    const auto& events = LiveEvents();
    return std::find(events.begin(), events.end(), event) != events.end();
}

// ---- Lua state identity ----

uint32_t EventManager::CurrentLuaEpoch() {
    lua_State* L = OpenState();
    if (L == nullptr) return 0;
    uint32_t epoch = ReadEpoch(L);
    if (epoch != 0) return epoch;
    uint32_t fresh = ++s_epochCounter;
    // Zero means "no epoch", so the counter skips it when it wraps.
    if (fresh == 0) fresh = ++s_epochCounter;
    // Writing to the registry can raise a Lua memory error, so it runs through LuaRunUnpanicked.
    // On failure the result is 0 and a later call tries again.
    const bool stored = LuaRunUnpanicked(
        [](lua_State* S, void* context) {
            lua_pushlightuserdata(S, &s_epochKey);
            lua_pushnumber(S, static_cast<lua_Number>(*static_cast<uint32_t*>(context)));
            lua_rawset(S, LUA_REGISTRYINDEX);
        },
        &fresh);
    return stored ? ReadEpoch(L) : 0;
}

bool EventManager::IsCurrentLuaEpoch(uint32_t epoch) {
    if (epoch == 0) return false;
    lua_State* L = OpenState();
    return L != nullptr && ReadEpoch(L) == epoch;
}

void EventManager::UnrefLua(uint32_t epoch, int reference) {
    // Negative values are luaL_ref's markers for no reference and nil. A reference from another
    // Lua state is ignored, since the same number in the current registry may belong to something
    // else.
    if (reference < 0 || !IsCurrentLuaEpoch(epoch)) return;
    luaL_unref(GetLuaState(), LUA_REGISTRYINDEX, reference);
}

// ---- Script functions ----

void EventManager::RegisterEventFunctionAlways(const char* prefix, const char* name, const char* kind,
                                               const char* subKind, lua_CFunction handler, const void* event) {
    lua_State* L = OpenState();
    if (L == nullptr || handler == nullptr) return;
    char functionName[kFunctionNameSize];
    FormatFunctionName(functionName, prefix, name, kind, subKind);
    // The event address becomes upvalue 1, which UpvalueEvent reads back, so it must be on the
    // stack before RegisterLuaFunction is told to take one upvalue.
    lua_pushlightuserdata(L, const_cast<void*>(event));
    RegisterLuaFunction(functionName, handler, 1);
}

void EventManager::RegisterEventFunction(const char* prefix, const char* name, const char* kind, const char* subKind,
                                         lua_CFunction handler, const void* event) {
    // On a multiplayer client the same name is bound to a function that does nothing, so a script
    // that calls it still runs and simply gets no result.
    if (IsMultiplayerClient()) {
        lua_State* L = OpenState();
        if (L == nullptr) return;
        char functionName[kFunctionNameSize];
        FormatFunctionName(functionName, prefix, name, kind, subKind);
        RegisterLuaFunction(functionName, &ScriptNothing, 0);
        return;
    }
    RegisterEventFunctionAlways(prefix, name, kind, subKind, handler, event);
}

int EventManager::ScriptRelease(lua_State* L) {
    if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
        const void* handle = lua_touserdata(L, 1);
        if (handle != nullptr) ReleaseScriptHandle(handle);
    }
    return 0;
}

int EventManager::ScriptNothing(lua_State*) { return 0; }

// ---- Mission start and end ----

void EventManager::Init() {
    lua_State* L = OpenState();
    if (L == nullptr) return;
    // User events of earlier Lua states are unreachable now.
    FreeUserEvents(true);
    RegisterCommandPostEvents();
    RegisterFlagEvents();
    RegisterLuaFunction("CreateUserEvent", &ScriptCreateUserEvent, 0);
    RegisterObjectEvents();
    RegisterCharacterEvents();
    RegisterRegionEvents();
    RegisterRegionLuaFunctions();
    RegisterTeamEvents();
    RegisterTimerEvents();
    if (MemoryPool* timers = MemoryPool::Find("Timer"))
        timers->SetLayout(kTimerPoolCapacity, timers->GetElementSize(), timers->GetGrowth());
}

void EventManager::Shutdown() {
    EmptyCommandPostEvents();
    EmptyFlagEvents();
    EmptyObjectEvents();
    EmptyCharacterEvents();
    ClearActiveRegions();
    EmptyRegionEvents();
    EmptyTeamEvents();
    EmptyTimerEvents();
    ClearTimerTable();
}

// ---- Conversions ----

bool EventValue<int32_t>::Push(lua_State* L, const int32_t* value) {
    if (value == nullptr) return false;
    LuaPushInt(L, *value);
    return true;
}

bool EventValue<float>::Push(lua_State* L, const float* value) {
    if (value == nullptr) return false;
    LuaPushFloat(L, *value);
    return true;
}

bool EventValue<uint64_t>::Push(lua_State* L, const uint64_t* value) {
    if (value == nullptr) return false;
    lua_newtable(L);
    int count = 0;
    // Turns the mask into a list, counted from 1, of its set bit numbers: 37 has bits 0, 2 and 5
    // set and gives {0, 2, 5}, while 0 gives an empty table.
    for (int n = 0; n < 64; ++n) {
        if (((*value >> n) & 1u) == 0) continue;
        ++count;
        LuaPushInt(L, count);
        LuaPushInt(L, n);
        lua_rawset(L, -3);
    }
    return true;
}
