// A Lua value carried as the subject or argument of a user event: a
// registry reference (-1 for nil).
//
//   EventManager::LuaObject a{luaL_ref(L, LUA_REGISTRYINDEX)};
//   userEvent->GetRoot().Dispatch(&a, &b);   // handlers receive the two values
#pragma once

#include <cstdint>

#include "Source/script/EventManager.h"

struct EventManager::LuaObject {
    int32_t reference = -1;
};

// Pushes the registry value of the reference (nil for -1).
template <>
struct EventValue<EventManager::LuaObject> {
    static bool Push(lua_State* L, const EventManager::LuaObject* value);
};
