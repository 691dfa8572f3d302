// Event filter key "Name" of the command-post events: the identifier of the
// post whose name equals the text without regard to case; -1 when there is none.
#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "Source/posts/CommandPost.h"
#include "Source/script/EventManager.h"

class PostMatchesName {
public:
    static const char* Kind() { return EventManager::kKindName; }
    bool Build(lua_State* L, int index) {
        const CommandPost* post = FindCommandPostByName(luaL_checkstring(L, index));
        key_ = post != nullptr ? post->GetSlot() : -1;
        return true;
    }
    bool SameKey(const PostMatchesName& other) const { return key_ == other.key_; }
    template <class Arg>
    bool Accept(CommandPost* subject, Arg*) const {
        return key_ >= 0 && subject != nullptr && subject->GetSlot() == key_;
    }
    void ReleaseKey() {}

private:
    int32_t key_ = -1;
};
