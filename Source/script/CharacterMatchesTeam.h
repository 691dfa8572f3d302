// Event filter key "Team" of characters: a team index (the number truncated
// toward zero), compared with the character's team.
#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "Source/script/CharacterMatch.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaNumbers.h"

template <class Which>
class CharacterMatchesTeam {
public:
    static const char* Kind() { return EventManager::kKindTeam; }
    bool Build(lua_State* L, int index) {
        key_ = LuaCheckInt(L, index);
        return true;
    }
    bool SameKey(const CharacterMatchesTeam& other) const { return key_ == other.key_; }
    template <class Subject, class Arg>
    bool Accept(Subject* subject, Arg* arg) const {
        const Character* c = Which::Pick(subject, arg);
        return c != nullptr && c->GetTeamIndex() == key_;
    }
    void ReleaseKey() {}

private:
    int32_t key_ = 0;
};
