// Event filter key "Team" of the command-post events: a team index, compared
// with the team of the post's host (a host that is gone accepts nothing).
#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "Source/objects/GameObject.h"
#include "Source/posts/CommandPost.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaNumbers.h"

class PostMatchesTeam {
public:
    static const char* Kind() { return EventManager::kKindTeam; }
    bool Build(lua_State* L, int index) {
        key_ = LuaCheckInt(L, index);
        return true;
    }
    bool SameKey(const PostMatchesTeam& other) const { return key_ == other.key_; }
    template <class Arg>
    bool Accept(CommandPost* subject, Arg*) const {
        const GameObject* host = subject != nullptr ? subject->GetHost() : nullptr;
        return host != nullptr && host->GetTeam() == key_;
    }
    void ReleaseKey() {}

private:
    int32_t key_ = 0;
};
