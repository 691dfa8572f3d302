// Matcher of user-event filters ("Match"): accepts a trigger whose first
// value equals the value given at registration (raw equality: a table
// matches only itself; metamethods are not called during a delivery).
// The key is a registry reference of the filter's own.
#pragma once

#include <cstdint>

#include "Source/script/EventManager.h"
#include "Source/script/LuaObject.h"

class EventManager::LuaObjectMatches {
public:
    static const char* Kind() { return EventManager::kKindMatch; }

    // References the value at `index` (nil when absent). Never raises.
    bool Build(lua_State* L, int index);
    bool SameKey(LuaObjectMatches& other);
    bool Accept(LuaObject* subject, LuaObject* arg);
    void ReleaseKey();

    int32_t GetKeyReference() const { return key_; }

private:
    static constexpr int32_t kReleased = -2;

    int32_t key_ = kReleased;
    uint32_t epoch_ = 0;
};
