/*
 * Looks up a command post by name and a team by index, then reads its bleed value or sets whether
 * that team's bots may capture it.
 */
#include "Source/script/CommandPostFunctions.h"

#include "Source/posts/CommandPost.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"

namespace {

CommandPost* PostArg(lua_State* L, int n) {
    const char* name = IsLuaArgString(L, n) ? lua_tostring(L, n) : nullptr;
    return name != nullptr ? FindCommandPostByName(name) : nullptr;
}

}  // namespace

int ScriptGetCommandPostBleedValue(lua_State* L) {
    CommandPost* post = PostArg(L, 1);
    int team = 0;
    if (post == nullptr || !LuaArgTeam(L, 2, &team)) {
        lua_pushnil(L);
        return 1;
    }
    LuaPushInt(L, post->GetBleedValue(team));
    return 1;
}

int ScriptAICanCaptureCP(lua_State* L) {
    CommandPost* post = PostArg(L, 1);
    int team = 0;
    // Argument 3 is read only once both the post and the team are accepted.
    if (post != nullptr && LuaArgTeam(L, 2, &team)) post->SetAICanCapture(team, LuaArgBool(L, 3));
    return 0;
}
