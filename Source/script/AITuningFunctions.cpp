/*
 * Carries AI tuning values from mission scripts to the level services, a team or the connectivity
 * graph. The three planning-graph functions share ChangePlanningGroups, which reads its arguments
 * into local arrays before it touches the graph. TranslateAICommand is the one function here that
 * hands a value back to the script.
 */
#include "Source/script/AITuningFunctions.h"

#include <lua5.1/lua.hpp>

#include <cmath>

#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ConnectivityGraph.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/Team.h"
#include "Source/script/CharacterScriptFunctions.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "base/NameHash.h"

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
    // The team's flag is set before the members are sent out, so it already holds while they
    // leave. Switching it off ends here: nobody is put back into a vehicle.
    team->SetForceOutOfVehicles(on);
    if (!on) return 0;
    for (int32_t i = 0; i < team->GetMemberCount(); ++i) {
        Character* c = team->GetMember(i);
        // IsSoldierWithUnit comes first because the unit is dereferenced straight after.
        if (IsSoldierWithUnit(c)) c->GetUnit()->LeaveVehicle(true, true);
    }
    return 0;
}

int ScriptTranslateAICommand(lua_State* L) {
    // Numbers without a case below keep this text, so the script gets a string for any number.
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

namespace {

enum class GroupChange { Toggle, Close, Open };

// Reads the arc groups of a planning-graph call and applies them: numbers 1 to 8 and names of the
// loaded graph's groups; a bad number or an unknown name refuses the call; an argument of another
// type ends the reading and drops the names read so far. At most 32 names and 32 numbers.
int ChangePlanningGroups(lua_State* L, GroupChange change) {
    ConnectivityGraph* graph = GetConnectivityGraph(~0u);
    if (graph == nullptr) return 0;
    constexpr int kMax = 32;
    uint32_t names[kMax];
    int32_t numbers[kMax];
    int nameCount = 0, numberCount = 0;
    const int argc = LuaArgCount(L);
    for (int n = 1; n <= argc; ++n) {
        // The strict type decides: 3 is a group number, while "3" is looked up as a name.
        const int type = lua_type(L, n);
        if (type == LUA_TNUMBER) {
            const float v = LuaToFloat(L, n);
            // The negated test also refuses a NaN, which fails both comparisons. The limit on the
            // count is checked before the write, so a 33rd number refuses the whole call instead
            // of overrunning the array.
            if (!(v >= 1.0f && v < 9.0f) || numberCount == kMax) return 0;
            numbers[numberCount++] = LuaFloatToInt(v);
        } else if (type == LUA_TSTRING) {
            const uint32_t hash = HashName(lua_tostring(L, n));
            if (!graph->IsKnownArcName(hash) || nameCount == kMax) return 0;
            names[nameCount++] = hash;
        } else {
            // Numbers read so far survive, names do not: ("bridge", 3, true, 5) changes group 3
            // alone, and 5 is never read.
            nameCount = 0;
            break;
        }
    }
    // With nothing collected, the graph is not called at all.
    if (nameCount == 0 && numberCount == 0) return 0;
    // The graph is changed after the last argument has been read, so a call refused halfway leaves
    // no group altered.
    switch (change) {
    case GroupChange::Toggle: graph->ToggleGroups(names, nameCount, numbers, numberCount); break;
    case GroupChange::Close: graph->CloseGroups(names, nameCount, numbers, numberCount); break;
    case GroupChange::Open: graph->OpenGroups(names, nameCount, numbers, numberCount); break;
    }
    return 0;
}

}  // namespace

int ScriptTogglePlanningGraphArcs(lua_State* L) { return ChangePlanningGroups(L, GroupChange::Toggle); }
int ScriptBlockPlanningGraphArcs(lua_State* L) { return ChangePlanningGroups(L, GroupChange::Close); }
int ScriptUnblockPlanningGraphArcs(lua_State* L) { return ChangePlanningGroups(L, GroupChange::Open); }
