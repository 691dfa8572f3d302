// Event filter key "Name" of the object events: the NameHash of an instance
// name, compared with the subject's object id.
#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "Source/objects/GameObject.h"
#include "Source/script/EventManager.h"
#include "base/NameHash.h"

class ObjectMatchesName {
public:
    static const char* Kind() { return EventManager::kKindName; }
    bool Build(lua_State* L, int index) {
        key_ = HashName(luaL_checkstring(L, index));
        return true;
    }
    bool SameKey(const ObjectMatchesName& other) const { return key_ == other.key_; }
    template <class Arg>
    bool Accept(GameObject* subject, Arg*) const {
        return subject != nullptr && subject->GetObjectId() == key_;
    }
    void ReleaseKey() {}

private:
    uint32_t key_ = 0;
};
