// Event filter key "Name" of characters: the NameHash of an instance name,
// compared with the object id of the entity the character controls.
#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "Source/script/CharacterMatch.h"
#include "Source/script/EventManager.h"
#include "base/NameHash.h"

template <class Which>
class CharacterMatchesName {
public:
    static const char* Kind() { return EventManager::kKindName; }
    bool Build(lua_State* L, int index) {
        key_ = HashName(luaL_checkstring(L, index));
        return true;
    }
    bool SameKey(const CharacterMatchesName& other) const { return key_ == other.key_; }
    template <class Subject, class Arg>
    bool Accept(Subject* subject, Arg* arg) const {
        const GameObject* entity = ControlledEntity(Which::Pick(subject, arg));
        return entity != nullptr && entity->GetObjectId() == key_;
    }
    void ReleaseKey() {}

private:
    uint32_t key_ = 0;
};
