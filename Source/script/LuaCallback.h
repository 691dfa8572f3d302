// Handler node of an event: calls a registered Lua function with the
// subject and the argument converted to Lua values (EventValue<T>).
//
// It keeps the function alive by a registry reference of the Lua state it
// was registered in and is known to scripts by a handle serial
// (EventManager::FindHandle). It never has children.
#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "Source/script/Event.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaRuntime.h"

template <class Subject, class Arg>
class EventManager::LuaCallback : public EventManager::Event<Subject, Arg>::Callback {
public:
    LuaCallback() = default;
    ~LuaCallback() override {
        if (serial_ != 0) EventManager::RemoveHandle(serial_);
        EventManager::UnrefLua(epoch_, function_);
    }

    // References the function at stack slot `index` and gives the handler its
    // handle. False when the value is no function or no Lua state is open.
    bool SetFunction(lua_State* L, int index) {
        if (function_ != -1 || !lua_isfunction(L, index)) return false;
        const uint32_t epoch = EventManager::CurrentLuaEpoch();
        if (epoch == 0) return false;
        lua_pushvalue(L, index);
        function_ = luaL_ref(L, LUA_REGISTRYINDEX);
        epoch_ = epoch;
        serial_ = EventManager::AddHandle(this);
        if (serial_ == 0) {
            EventManager::UnrefLua(epoch_, function_);
            function_ = -1;
            return false;
        }
        return true;
    }

    bool IsHandler() const override { return true; }
    int GetFunctionReference() const { return function_; }
    // The value scripts hold for this registration.
    void* GetHandle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(serial_)); }

    bool Accept(Subject* subject, Arg* arg) override {
        if (function_ == -1 || !EventManager::IsCurrentLuaEpoch(epoch_)) return false;
        if (!BeginLuaCallByRef(function_)) return false;
        lua_State* L = GetLuaState();
        const int top = lua_gettop(L);   // the function is on top
        if (!EventValue<Subject>::Push(L, subject) || !EventValue<Arg>::Push(L, arg)) {
            lua_settop(L, top - 1);
            GetLuaRuntime().callBase = 0;
            return false;
        }
        EndLuaCall();
        return true;
    }

private:
    int32_t function_ = -1;
    uint32_t epoch_ = 0;
    uint64_t serial_ = 0;
};
