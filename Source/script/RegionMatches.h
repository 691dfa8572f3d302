// Event filter key of the region events: one region, given as a light
// userdata (its address) or as a region name (FindRegionById of its hash);
// null when there is none.
#pragma once

#include <lua5.1/lua.hpp>

#include "Source/script/EventManager.h"
#include "Source/world/RedRegion.h"
#include "base/NameHash.h"

class RegionMatches {
public:
    static const char* Kind() { return EventManager::kKindRegion; }
    bool Build(lua_State* L, int index) {
        if (lua_type(L, index) == LUA_TLIGHTUSERDATA) {
            key_ = lua_touserdata(L, index);
            return true;
        }
        key_ = FindRegionById(HashName(luaL_checkstring(L, index)));
        return true;
    }
    bool SameKey(const RegionMatches& other) const { return key_ == other.key_; }
    template <class Arg>
    bool Accept(RedRegion* subject, Arg*) const {
        return key_ != nullptr && static_cast<const void*>(subject) == key_;
    }
    void ReleaseKey() {}

private:
    const void* key_ = nullptr;
};
