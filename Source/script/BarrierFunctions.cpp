/*
 * Runs through a script call's string arguments, finds an obstacle by each name's hash and
 * switches it.
 */
#include "Source/script/BarrierFunctions.h"

#include <lua5.1/lua.hpp>

#include "Source/ai/ObstacleGrid.h"
#include "base/NameHash.h"

namespace {

enum class Switch { Off, On, Toggle };

int SwitchBarriers(lua_State* L, Switch how) {
    const int argc = lua_gettop(L);
    // The strict type test ends the list at a number too, although Lua could convert one to a
    // string.
    for (int n = 1; n <= argc && lua_type(L, n) == LUA_TSTRING; ++n) {
        Obstacle* o = FindObstacleByTag(HashName(lua_tostring(L, n)));
        if (o == nullptr) continue;
        if (how == Switch::Toggle) o->ToggleActive();
        else o->SetActive(how == Switch::On);
    }
    return 0;
}

}  // namespace

int ScriptEnableBarriers(lua_State* L) { return SwitchBarriers(L, Switch::On); }
int ScriptDisableBarriers(lua_State* L) { return SwitchBarriers(L, Switch::Off); }
int ScriptToggleBarriers(lua_State* L) { return SwitchBarriers(L, Switch::Toggle); }
