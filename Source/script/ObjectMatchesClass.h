// Event filter key "Class" of the object events: the oldest class of the
// given type name (FindEntityClass), compared with the subject's class. A
// name that is no class gives the null key, which accepts nothing.
#pragma once

#include <lua5.1/lua.hpp>

#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/script/EventManager.h"
#include "base/NameHash.h"

class ObjectMatchesClass {
public:
    static const char* Kind() { return EventManager::kKindClass; }
    bool Build(lua_State* L, int index) {
        key_ = FindEntityClass(HashName(luaL_checkstring(L, index)));
        return true;
    }
    bool SameKey(const ObjectMatchesClass& other) const { return key_ == other.key_; }
    template <class Arg>
    bool Accept(GameObject* subject, Arg*) const {
        return key_ != nullptr && subject != nullptr && subject->GetClass() == key_;
    }
    void ReleaseKey() {}

private:
    const EntityClass* key_ = nullptr;
};
