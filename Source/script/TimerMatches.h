// Event filter key of the timer event: one timer, given as a light userdata
// or by name (FindTimer). A pointer that is no registered timer, or a name
// no timer has, gives the empty key, which accepts only a null subject (so
// never a real elapse); a key whose timer has gone is cleared and does the same.
#pragma once

#include <lua5.1/lua.hpp>

#include "Source/objects/MissionTimers.h"
#include "Source/objects/Timer.h"
#include "Source/script/EventManager.h"
#include "base/KtlHandleRef.h"

class TimerMatches {
public:
    static const char* Kind() { return EventManager::kKindTimer; }
    bool Build(lua_State* L, int index) {
        Timer* timer = nullptr;
        if (lua_type(L, index) == LUA_TLIGHTUSERDATA) {
            void* p = lua_touserdata(L, index);
            if (IsRegisteredTimer(p)) timer = static_cast<Timer*>(p);
        } else {
            timer = FindTimer(luaL_checkstring(L, index));
        }
        key_.Set(timer);
        return true;
    }
    bool SameKey(TimerMatches& other) { return key_.Get() == other.key_.Get(); }
    template <class Arg>
    bool Accept(Timer* subject, Arg*) {
        Timer* timer = key_.Get();
        return timer == nullptr ? subject == nullptr : subject == timer;
    }
    void ReleaseKey() { key_.Clear(); }

private:
    KtlHandleRef<Timer> key_;
};
