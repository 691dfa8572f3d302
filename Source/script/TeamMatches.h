// Event filter key "Team" of the team events: a team index, compared with the subject team's index.
#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "Source/objects/Team.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaNumbers.h"

class TeamMatches {
public:
    static const char* Kind() { return EventManager::kKindTeam; }
    bool Build(lua_State* L, int index) {
        key_ = LuaCheckInt(L, index);
        return true;
    }
    bool SameKey(const TeamMatches& other) const { return key_ == other.key_; }
    template <class Arg>
    bool Accept(Team* subject, Arg*) const {
        return subject != nullptr && subject->GetIndex() == key_;
    }
    void ReleaseKey() {}

private:
    int32_t key_ = 0;
};
