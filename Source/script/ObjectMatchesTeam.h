// Event filter key "Team" of the object events: a team index (the number
// truncated toward zero), compared with the subject's team.
#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "Source/objects/GameObject.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaNumbers.h"

class ObjectMatchesTeam {
public:
    static const char* Kind() { return EventManager::kKindTeam; }
    bool Build(lua_State* L, int index) {
        key_ = LuaCheckInt(L, index);
        return true;
    }
    bool SameKey(const ObjectMatchesTeam& other) const { return key_ == other.key_; }
    template <class Arg>
    bool Accept(GameObject* subject, Arg*) const {
        return subject != nullptr && subject->GetTeam() == key_;
    }
    void ReleaseKey() {}

private:
    int32_t key_ = 0;
};
