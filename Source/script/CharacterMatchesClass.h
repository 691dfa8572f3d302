// Event filter key "Class" of characters: the oldest class of the given type
// name, compared with the class of the entity the character controls. A name
// that is no class gives the null key, which accepts nothing.
#pragma once

#include <lua5.1/lua.hpp>

#include "Source/objects/EntityClass.h"
#include "Source/script/CharacterMatch.h"
#include "Source/script/EventManager.h"
#include "base/NameHash.h"

template <class Which>
class CharacterMatchesClass {
public:
    static const char* Kind() { return EventManager::kKindClass; }
    bool Build(lua_State* L, int index) {
        key_ = FindEntityClass(HashName(luaL_checkstring(L, index)));
        return true;
    }
    bool SameKey(const CharacterMatchesClass& other) const { return key_ == other.key_; }
    template <class Subject, class Arg>
    bool Accept(Subject* subject, Arg* arg) const {
        const GameObject* entity = ControlledEntity(Which::Pick(subject, arg));
        return key_ != nullptr && entity != nullptr && entity->GetClass() == key_;
    }
    void ReleaseKey() {}

private:
    const EntityClass* key_ = nullptr;
};
