// Event filter key "Match" of the object events: one object, given to the
// registering call as a light userdata (its address) or as an instance name
// looked up in ObjectIdTable. A name without an object gives the null key,
// which accepts nothing, even once an object of that name exists.
#pragma once

#include <lua5.1/lua.hpp>

#include "Source/objects/GameObject.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/script/EventManager.h"
#include "base/NameHash.h"

class ObjectMatches {
public:
    static const char* Kind() { return EventManager::kKindMatch; }
    bool Build(lua_State* L, int index) {
        if (lua_type(L, index) == LUA_TLIGHTUSERDATA) {
            key_ = lua_touserdata(L, index);
            return true;
        }
        const char* name = luaL_checkstring(L, index);
        Entity* entity = ObjectIdTable::Find(HashName(name));
        key_ = entity != nullptr ? static_cast<const void*>(entity->AsGameObject()) : nullptr;
        return true;
    }
    bool SameKey(const ObjectMatches& other) const { return key_ == other.key_; }
    template <class Arg>
    bool Accept(GameObject* subject, Arg*) const {
        return key_ != nullptr && static_cast<const void*>(subject) == key_;
    }
    void ReleaseKey() {}

private:
    const void* key_ = nullptr;
};
