/*
 * Turns mission-script calls into work for the AI goal manager and the difficulty overrides. A
 * goal travels to the script as a light userdata holding its address and comes back through
 * GoalArg, which accepts it when the manager still holds a goal at that address. Adding a goal
 * reads the team and a possible target first, then the goal word, which may replace that target.
 */
#include "Source/script/AIGoalFunctions.h"

#include <lua5.1/lua.hpp>

#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIGoalManager.h"
#include "Source/ai/UnitOrder.h"
#include "Source/objects/Character.h"
#include "Source/objects/GameObject.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/world/RedRegion.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kFlagDefenceKeyword = 0xE12BCBE0u;
constexpr uint32_t kEasyKeyword = 0x05537A1Bu;
constexpr uint32_t kHardKeyword = 0xE4C35BDCu;

// The goal of a light userdata, when it is one of the manager's.
AI::AIGoal* GoalArg(lua_State* L, int n) {
    AI::AIGoalManager* m = AI::AIGoalManager::Get();
    if (m == nullptr || lua_type(L, n) != LUA_TLIGHTUSERDATA) return nullptr;
    // The address is compared with the manager's slots and not dereferenced, so a pointer to
    // something else is simply refused.
    const void* p = lua_touserdata(L, n);
    for (int32_t i = 0; i < AI::AIGoalManager::kSlots; ++i)
        if (m->GetGoal(i) != nullptr && m->GetGoal(i) == p) return m->GetGoal(i);
    return nullptr;
}

}  // namespace

int ScriptAddAIGoal(lua_State* L) {
    const int argc = LuaArgCount(L);
    int team = 0;
    if (argc < 3 || argc > 5 || !LuaArgTeam(L, 1, &team)) return 0;
    UnitOrder target;
    const int t4 = argc >= 4 ? lua_type(L, 4) : LUA_TNONE;
    // lua_type keeps numbers and strings apart, which lua_isstring would not: a string or light
    // userdata is looked up as an object, a number as a character.
    if (t4 == LUA_TLIGHTUSERDATA || t4 == LUA_TSTRING) {
        Entity* e = LuaArgObject(L, 4, HashName("GameObject"));
        if (e != nullptr) target = UnitOrder::FromObject(static_cast<GameObject*>(e));
    }
    int index = 0;
    if (target.targetKind == UnitOrder::kNone && t4 == LUA_TNUMBER &&
        LuaArgCharacter(L, 4, Character::GetCount(), &index))
        target = UnitOrder::FromCharacter(Character::Get(index));
    const char* word = lua_tostring(L, 2);
    // A refused call pushes nothing, which the script sees as nil.
    if (word == nullptr) return 0;
    int32_t kind = 0;
    switch (HashName(word)) {
    case HashName("Conquest"): kind = AI::AIGoal::kConquest; break;
    case HashName("Destroy"): kind = AI::AIGoal::kDestroy; break;
    case HashName("Defend"): kind = AI::AIGoal::kDefend; break;
    case HashName("Deathmatch"): kind = AI::AIGoal::kDeathmatch; break;
    case HashName("Follow"): kind = AI::AIGoal::kFollow; break;
    case HashName("CTFOffense"): {
        // Argument 4 names a region: its position (and argument 5's object) is the target.
        const auto* region = argc >= 4 ? static_cast<const RedRegion*>(LuaArgRegion(L, 4)) : nullptr;
        // The region's name in argument 4 may also have matched an object above, so the target
        // starts afresh.
        target = UnitOrder{};
        if (region == nullptr) break;   // kind 0: the manager makes no goal
        kind = AI::AIGoal::kFlagOffence;
        target.targetKind = UnitOrder::kPositionObject;
        target.position = region->GetCentre();
        if (argc == 5) {
            Entity* e = LuaArgObject(L, 5, HashName("GameObject"));
            // An object that is not found leaves the reference empty; the region's centre still
            // stands as the target.
            target.object.Set(e != nullptr ? e->AsGameObject() : nullptr);
        }
        break;
    }
    case kFlagDefenceKeyword:
        kind = AI::AIGoal::kFlagDefence;
        // Whatever argument 4 gave is dropped: this goal carries a target kind without a position
        // or object from the script.
        target = UnitOrder{};
        target.targetKind = UnitOrder::kPositionObject;
        break;
    default: return 0;
    }
    AI::AIGoalManager* m = AI::AIGoalManager::Get();
    AI::AIGoal* goal = m != nullptr ? m->AddGoal(LuaToFloat(L, 3), team, kind, &target) : nullptr;
    // Without a goal this pushes a null light userdata, which Lua treats as true, unlike nil.
    // DeleteAIGoal ignores it, since GoalArg skips empty slots.
    lua_pushlightuserdata(L, goal);
    return 1;
}

int ScriptDeleteAIGoal(lua_State* L) {
    if (AI::AIGoal* goal = GoalArg(L, 1)) {
        // The goal disbands while the manager still holds it; after RemoveGoal the pointer is not
        // used again.
        goal->Disband();
        AI::AIGoalManager::Get()->RemoveGoal(goal);
    }
    return 0;
}

int ScriptClearAIGoals(lua_State* L) {
    int team = 0;
    AI::AIGoalManager* m = AI::AIGoalManager::Get();
    if (m != nullptr && LuaArgTeam(L, 1, &team)) m->ClearTeamGoals(team);
    return 0;
}

int ScriptSetAIDifficulty(lua_State* L) {
    const int argc = LuaArgCount(L);
    if (argc < 2 || argc > 3) return 0;
    const int friendly = LuaToInt(L, 1), enemy = LuaToInt(L, 2);
    const char* word = argc == 3 ? lua_tostring(L, 3) : nullptr;
    const uint32_t h = word != nullptr ? HashName(word) : 0;
    // A missing or unknown word gives 0, which sets all three levels in the loop below; "medium"
    // gives 2 and sets that level alone.
    const int index = h == kEasyKeyword ? 1 : (h == HashName("medium") ? 2 : (h == kHardKeyword ? 3 : 0));
    for (int i = 1; i <= 3; ++i)
        if (index == 0 || index == i) AIDifficulty::SetOverride(friendly, enemy, i);
    return 0;
}

int ScriptEnableAIAutoBalance(lua_State*) {
    AIDifficulty::SetBalanceAllowed(true);
    return 0;
}

int ScriptDisableAIAutoBalance(lua_State*) {
    AIDifficulty::SetBalanceAllowed(false);
    return 0;
}
