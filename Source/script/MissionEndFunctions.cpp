#include "Source/script/MissionEndFunctions.h"

#include <lua5.1/lua.hpp>

#include <cmath>

#include "Source/objects/MissionRules.h"
#include "Source/script/LuaNumbers.h"
#include "base/Log.h"

namespace {

// Bit t (t modulo 32) of a finite number; 0 for anything else.
uint32_t TeamBit(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TNUMBER) return 0;
    const float t = LuaToFloat(L, index);
    if (!std::isfinite(t)) return 0;
    return 1u << (static_cast<uint32_t>(LuaFloatToInt(t)) & 31u);
}

// The mask of a team or a table of teams; false (with a line naming the
// function) for any other argument or a team that is not a finite number.
bool TeamMaskArgument(lua_State* L, const char* function, uint32_t* mask) {
    *mask = 0;
    if (lua_type(L, 1) == LUA_TNUMBER) {
        *mask = TeamBit(L, 1);
        if (*mask != 0) return true;
        SK_LOG(LOG_VERBOSE, "%s: the team is not a finite number", function);
        return false;
    }
    if (lua_type(L, 1) == LUA_TTABLE) {
        const int length = static_cast<int>(lua_objlen(L, 1));
        for (int i = 1; i <= length; ++i) {
            lua_rawgeti(L, 1, i);
            *mask |= TeamBit(L, -1);
            lua_pop(L, 1);
        }
        return true;
    }
    SK_LOG(LOG_VERBOSE, "%s: expects a team or a table of teams, not a %s", function, luaL_typename(L, 1));
    return false;
}

}  // namespace

int ScriptMissionVictory(lua_State* L) {
    uint32_t mask = 0;
    TeamMaskArgument(L, "MissionVictory", &mask);
    SetWinnerMask(mask);
    return 0;
}

// A wrong argument gives 0 here too: its complement would have every team win.
int ScriptMissionDefeat(lua_State* L) {
    uint32_t mask = 0;
    SetWinnerMask(TeamMaskArgument(L, "MissionDefeat", &mask) ? ~mask : 0u);
    return 0;
}
