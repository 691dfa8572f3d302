// "CreateUserEvent" and the trigger function of user events.
#include <lua5.1/lua.hpp>

#include <new>
#include <vector>

#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/script/Event.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaObject.h"
#include "Source/script/LuaObjectMatches.h"
#include "Source/script/LuaRuntime.h"
#include "base/KtlString.h"

namespace {

using UserEvent = EventManager::Event<EventManager::LuaObject, EventManager::LuaObject>;

constexpr int kNameSize = 64;

// A user event with the name it was made with and the Lua state it belongs to.
struct UserEventRecord {
    // name is declared before event, so its buffer is already zeroed when its address goes to the
    // event's constructor; the text arrives only in the body. Keep the members in this order.
    explicit UserEventRecord(const char* text, uint32_t state) : event(name), epoch(state) {
        StringCopy(name, text, kNameSize);
    }
    char name[kNameSize] = {};
    UserEvent event;
    uint32_t epoch;
};

// Never freed itself: user events may outlive every other static object.
std::vector<UserEventRecord*>& UserEvents() {
    static auto* events = [] {
        const int previous = EventManager::SelectEventHeap();
        auto* list = new std::vector<UserEventRecord*>;
        EventManager::RestoreHeap(previous);
        return list;
    }();
    return *events;
}

}  // namespace

int EventManager::ScriptCreateUserEvent(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const uint32_t epoch = CurrentLuaEpoch();
    if (epoch == 0) return 0;
    // luaL_error does not return, so this check has to come before the heap switch, which would
    // otherwise stay in force.
    if (!EventHeapHasRoom()) return luaL_error(L, "CreateUserEvent: the event heap is full");
    const int previous = SelectEventHeap();
    auto* record = new (std::nothrow) UserEventRecord(name, epoch);
    // Still on the event heap, because the list's own storage may grow here.
    if (record != nullptr) UserEvents().push_back(record);
    RestoreHeap(previous);
    if (record == nullptr) return 0;
    UserEvent& event = record->event;
    // The name is formed from the full text; only the functions' names are cut to 63 characters.
    event.RegisterRelease();
    event.RegisterOn();
    event.RegisterOnKind<LuaObjectMatches>();
    RegisterEventFunctionAlways("Trigger", name, "", "", &ScriptTriggerUserEvent, &event);
    return 0;
}

int EventManager::ScriptTriggerUserEvent(lua_State* L) {
    const void* address = lua_topointer(L, lua_upvalueindex(1));
    // A script can keep the trigger function after FreeUserEvents has deleted its event, so the
    // address is checked before it is used.
    if (address == nullptr || !IsLiveEvent(address)) return 0;
    auto* event = static_cast<UserEvent*>(const_cast<void*>(address));
    // luaL_ref pops what it stores, hence the copy pushed first. Both references are released
    // below, also on a client, where nothing is dispatched.
    lua_pushvalue(L, 1);
    LuaObject a{luaL_ref(L, LUA_REGISTRYINDEX)};
    lua_pushvalue(L, 2);
    LuaObject b{luaL_ref(L, LUA_REGISTRYINDEX)};
    if (!IsMultiplayerClient()) event->GetRoot().Dispatch(&a, &b);
    luaL_unref(L, LUA_REGISTRYINDEX, b.reference);
    luaL_unref(L, LUA_REGISTRYINDEX, a.reference);
    return 0;
}

// Moves the kept records down in their order: with epochs 3, 4, 3 and the current one 4, the
// middle record goes to slot 0, the others are deleted and the list shrinks to 1. With the flag
// false every record is deleted.
void EventManager::FreeUserEvents(bool onlyOfGoneStates) {
    auto& events = UserEvents();
    const uint32_t current = onlyOfGoneStates ? CurrentLuaEpoch() : 0;
    size_t kept = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        UserEventRecord* record = events[i];
        if (onlyOfGoneStates && record->epoch == current) {
            events[kept++] = record;
            continue;
        }
        delete record;
    }
    events.resize(kept);
}

uint32_t EventManager::UserEventCount() { return static_cast<uint32_t>(UserEvents().size()); }
