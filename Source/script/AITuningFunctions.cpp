#include "Source/script/AITuningFunctions.h"

#include <lua5.1/lua.hpp>

#include <cmath>

#include "Source/ai/AiLevelServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/Team.h"
#include "Source/script/CharacterScriptFunctions.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"

int ScriptSetAIViewMultiplier(lua_State* L) {
    SetAIViewMultiplier(LuaCheckFloat(L, 1));
    return 0;
}

int ScriptAISnipeSuitabilityDist(lua_State* L) {
    const float metres = LuaCheckFloat(L, 1);
    // A NaN passes a clamp: it is refused first.
    if (std::isfinite(metres)) SetSnipeSuitabilityDistance(metres < 0.0f ? 0.0f : (metres > 100.0f ? 100.0f : metres));
    return 0;
}

int ScriptSetAIVehicleNotifyRadius(lua_State* L) {
    SetAIVehicleNotifyRadius(LuaCheckFloat(L, 1));
    return 0;
}

int ScriptForceAIOutOfVehicles(lua_State* L) {
    int index = 0;
    Team* team = LuaArgTeam(L, 1, &index) ? Team::GetByIndex(index) : nullptr;
    const bool on = LuaArgBool(L, 2);
    if (team == nullptr) return 0;
    team->SetForceOutOfVehicles(on);
    if (!on) return 0;
    for (int32_t i = 0; i < team->GetMemberCount(); ++i) {
        Character* c = team->GetMember(i);
        if (IsSoldierWithUnit(c)) c->GetUnit()->LeaveVehicle(true, true);
    }
    return 0;
}

int ScriptTranslateAICommand(lua_State* L) {
    const char* name = "Invalid AI Command";
    switch (LuaCheckInt(L, 1)) {
    case 4: name = "waitforpickup"; break;
    case 16: name = "followchr"; break;
    case 18: name = "stopfollowchr"; break;
    case 19: name = "getintovehicle"; break;
    case 20: name = "getoutofvehicle"; break;
    default: break;
    }
    lua_pushstring(L, name);
    return 1;
}
