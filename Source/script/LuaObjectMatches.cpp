/*
 * Compares Lua values held as registry references. Build records the key with the epoch of the Lua
 * state it belongs to; SameKey and Accept push both values and compare them raw, but only while
 * that epoch is current. ReleaseKey gives the reference back.
 */
#include "Source/script/LuaObjectMatches.h"

#include <lua5.1/lua.hpp>

#include "Source/script/LuaRuntime.h"

namespace {

void PushReference(lua_State* L, int32_t reference) {
    // luaL_ref yields -1 for nil, so a nil key comes back as nil.
    if (reference >= 0)
        lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
    else
        lua_pushnil(L);
}

// Raw equality of two registry values.
bool SameValue(lua_State* L, int32_t a, int32_t b) {
    PushReference(L, a);
    PushReference(L, b);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

}  // namespace

bool EventValue<EventManager::LuaObject>::Push(lua_State* L, const EventManager::LuaObject* value) {
    PushReference(L, value != nullptr ? value->reference : -1);
    return true;
}

bool EventManager::LuaObjectMatches::Build(lua_State* L, int index) {
    epoch_ = EventManager::CurrentLuaEpoch();
    if (epoch_ == 0) return false;
    lua_pushvalue(L, index);
    key_ = luaL_ref(L, LUA_REGISTRYINDEX);
    return true;
}

bool EventManager::LuaObjectMatches::SameKey(LuaObjectMatches& other) {
    // Reference numbers have meaning only within one state: 5 from one epoch is unrelated to 5
    // from another.
    if (key_ == kReleased || other.key_ == kReleased || epoch_ != other.epoch_) return false;
    if (!EventManager::IsCurrentLuaEpoch(epoch_)) return false;
    return SameValue(GetLuaState(), key_, other.key_);
}

bool EventManager::LuaObjectMatches::Accept(LuaObject* subject, LuaObject*) {
    if (key_ == kReleased || !EventManager::IsCurrentLuaEpoch(epoch_)) return false;
    // A null subject is compared as nil, so it matches a nil key.
    return SameValue(GetLuaState(), subject != nullptr ? subject->reference : -1, key_);
}

void EventManager::LuaObjectMatches::ReleaseKey() {
    if (key_ == kReleased) return;
    EventManager::UnrefLua(epoch_, key_);
    key_ = kReleased;
}
