/*
 * Connects Lua calls about teams to the objects that hold the values. A team argument passes
 * through TeamIndexAt or TeamAt, which report a refusal, before the matching Team, SpawnManager or
 * HUD call is made. Numbers held by a Team go back through PushTeamNumber, while unit counts and
 * spawn delays belong to the SpawnManager, which can be absent and is tested for null. Capture and
 * destruction points go to the statistics of a character, found by StatsAt, not to a team. The one
 * state kept here is the table of shown-points flags.
 */
#include "Source/script/TeamScriptFunctions.h"

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "Source/core/MissionSession.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "base/NameHash.h"

namespace {

// Indexed by team without a check of its own: the writer goes through TeamIndexAt first and
// IsTeamPointsShown tests the range itself.
bool s_pointsShown[Team::kTeamCount] = {};

// The team index of argument n; false (and the debug line) outside 0..7.
bool TeamIndexAt(lua_State* L, int n, const char* function, int* team) {
    if (LuaArgTeam(L, n, team)) return true;
    LuaArgRejected(function, n, "not a team 0..7");
    return false;
}

// The team of argument n; null outside 0..7 or for a team the mission lacks.
Team* TeamAt(lua_State* L, int n, const char* function) {
    int team = 0;
    return TeamIndexAt(L, n, function, &team) ? Team::GetByIndex(team) : nullptr;
}

// Calls only the first team's SetRelation, with -1 for enemy, 0 for neutral and 1 for friend. The
// first team must exist in the mission, but the second needs only an index in range. When the
// first is refused or missing, the second argument is not looked at.
int SetRelation(lua_State* L, const char* function, int8_t relation) {
    Team* t = TeamAt(L, 1, function);
    int other = 0;
    if (t != nullptr && TeamIndexAt(L, 2, function, &other)) t->SetRelation(other, relation);
    return 0;
}

// A number result of the team of argument 1; nil for a refused team, `empty` for one the mission lacks.
template <class F>
int PushTeamNumber(lua_State* L, const char* function, float empty, F&& value) {
    int team = 0;
    if (!TeamIndexAt(L, 1, function, &team)) {
        lua_pushnil(L);
        return 1;
    }
    const Team* t = Team::GetByIndex(team);
    // The value passes through a float, so whole numbers are exact only up to 16777216; larger
    // ones can come back rounded.
    LuaPushFloat(L, t != nullptr ? static_cast<float>(value(*t)) : empty);
    return 1;
}

// The statistics record of the character of argument 1; null when there is none.
CharacterStats* StatsAt(lua_State* L, const char* function) {
    // Null has two causes: a refused argument, which is reported, and a character slot or record
    // that is empty, which is silent. Callers test the pointer and need not tell them apart.
    int index = -1;
    if (!LuaArgCharacter(L, 1, Character::GetCount(), &index)) {
        LuaArgRejected(function, 1, "not a character");
        return nullptr;
    }
    const Character* c = GetCharacter(index);
    return c != nullptr ? c->GetStats() : nullptr;
}

}  // namespace

bool IsTeamPointsShown(int team) { return team >= 0 && team < Team::kTeamCount && s_pointsShown[team]; }

int ScriptSetTeamIcon(lua_State* L) {
    Team* t = TeamAt(L, 1, "SetTeamIcon");
    // luaL_checkstring raises a Lua error and does not return when the argument is neither string
    // nor number. It runs before the null test, so a bad icon is an error even for a refused team.
    const char* icon = luaL_checkstring(L, 2);
    if (t == nullptr) return 0;
    // The two further icons are optional: an argument that is absent or not a string is passed on
    // as hash 0.
    const uint32_t second = LuaArgCount(L) >= 3 && IsLuaArgString(L, 3) ? HashName(lua_tostring(L, 3)) : 0u;
    const uint32_t third = LuaArgCount(L) >= 4 && IsLuaArgString(L, 4) ? HashName(lua_tostring(L, 4)) : 0u;
    t->SetIcon(HashName(icon), second, third);
    return 0;
}

int ScriptSetTeamAsEnemy(lua_State* L) { return SetRelation(L, "SetTeamAsEnemy", -1); }
int ScriptSetTeamAsNeutral(lua_State* L) { return SetRelation(L, "SetTeamAsNeutral", 0); }
int ScriptSetTeamAsFriend(lua_State* L) { return SetRelation(L, "SetTeamAsFriend", 1); }

int ScriptSetTeamAggressiveness(lua_State* L) {
    Team* t = TeamAt(L, 1, "SetTeamAggressiveness");
    float value = 0.0f;
    if (t != nullptr && LuaArgFiniteFloat(L, 2, "SetTeamAggressiveness", &value)) t->SetAggressiveness(value);
    return 0;
}

int ScriptGetTeamFactionId(lua_State* L) {
    return PushTeamNumber(L, "GetTeamFactionId", 0.0f, [](const Team& t) { return t.GetSideId(); });
}

int ScriptGetUnitCount(lua_State* L) {
    int team = 0;
    if (!TeamIndexAt(L, 1, "GetUnitCount", &team)) {
        lua_pushnil(L);
        return 1;
    }
    const SpawnManager* m = SpawnManager::Get();
    // The count is kept by the spawn manager, not the Team, so a team the mission lacks can still
    // have one. Without a manager the result is 0.
    LuaPushInt(L, m != nullptr ? m->GetUnitCount(team) : 0);
    return 1;
}

int ScriptBatchChangeTeams(lua_State* L) {
    int from = 0, to = 0;
    // Both indices are checked before anything changes, so a bad target team leaves the source
    // team as it was.
    if (!TeamIndexAt(L, 1, "BatchChangeTeams", &from) || !TeamIndexAt(L, 2, "BatchChangeTeams", &to)) return 0;
    const int32_t count = LuaCheckInt(L, 3);
    if (count < 0) {
        LuaArgRejected("BatchChangeTeams", 3, "negative count");
        return 0;
    }
    SpawnManager* m = SpawnManager::Get();
    const int32_t n = m != nullptr ? m->GetUnitCount(from) : 0;
    if (n == 0) return 0;
    // With 5 units on the from team and a count of 8, k is 5; with a count of 3, k is 3.
    const int32_t k = count < n ? count : n;
    // Added in 64 bits because the target's count may already be near the int32 limit; the sum is
    // cut to kUnlimited before it is narrowed again.
    const int64_t grown = static_cast<int64_t>(m->GetUnitCount(to)) + k;
    m->SetUnitCount(to, grown > Team::kUnlimited ? Team::kUnlimited : static_cast<int32_t>(grown));
    // From the last moved member down: a member leaving moves only those after it.
    if (const Team* source = Team::GetByIndex(from))
        for (int32_t i = k - 1; i >= 0; --i)
            if (Character* c = source->GetMember(i)) c->ChangeTeam(to);
    // Uses n as read before the members moved: 10 units with 4 moved leave 6, whatever ChangeTeam
    // did to this count meanwhile. The counts shift by k even when fewer than k members were there
    // to move.
    m->SetUnitCount(from, n - k);
    return 0;
}

int ScriptSetHeroClass(lua_State* L) {
    Team* t = TeamAt(L, 1, "SetHeroClass");
    const char* name = luaL_checkstring(L, 2);
    if (t != nullptr) t->AddHeroClassByName(name);
    return 0;
}

int ScriptSetCarrierClass(lua_State* L) {
    Team* t = TeamAt(L, 1, "SetCarrierClass");
    const char* name = luaL_checkstring(L, 2);
    if (t != nullptr) t->SetCarrierClass(name);
    return 0;
}

int ScriptGetReinforcementCount(lua_State* L) {
    return PushTeamNumber(L, "GetReinforcementCount", 0.0f, [](const Team& t) { return t.GetReinforcements(); });
}

int ScriptAddReinforcements(lua_State* L) {
    Team* t = TeamAt(L, 1, "AddReinforcements");
    const int32_t count = LuaCheckInt(L, 2);
    if (t != nullptr) t->AddReinforcements(count);
    return 0;
}

int ScriptSetBleedRate(lua_State* L) {
    Team* t = TeamAt(L, 1, "SetBleedRate");
    float rate = 0.0f;
    if (t != nullptr && LuaArgFiniteFloat(L, 2, "SetBleedRate", &rate)) t->SetBleedRate(rate);
    return 0;
}

int ScriptGetBleedRate(lua_State* L) {
    return PushTeamNumber(L, "GetBleedRate", 0.0f, [](const Team& t) { return t.GetBleedRate(); });
}

int ScriptSetTeamPoints(lua_State* L) {
    Team* t = TeamAt(L, 1, "SetTeamPoints");
    const int32_t points = LuaCheckInt(L, 2);
    if (t != nullptr) t->SetPoints(points);
    return 0;
}

int ScriptGetTeamPoints(lua_State* L) {
    return PushTeamNumber(L, "GetTeamPoints", 0.0f, [](const Team& t) { return t.GetPoints(); });
}

int ScriptAddTeamPoints(lua_State* L) {
    Team* t = TeamAt(L, 1, "AddTeamPoints");
    const int32_t points = LuaCheckInt(L, 2);
    if (t != nullptr) t->AddPoints(points);
    return 0;
}

int ScriptShowTeamPoints(lua_State* L) {
    int team = 0;
    if (!TeamIndexAt(L, 1, "ShowTeamPoints", &team)) return 0;
    const bool shown = LuaArgBool(L, 2);
    // Stored before the HUD call, so code reached from that call already reads the new flag
    // through IsTeamPointsShown.
    s_pointsShown[team] = shown;
    SetTeamPointsVisible(team, shown);
    return 0;
}

int ScriptAddFlagCapturePoints(lua_State* L) {
    // Captures count only between the end of the countdown and the end of the mission. Outside
    // that time the argument is not even checked.
    if (IsMissionOver() || IsPreGameCountdownActive()) return 0;
    if (CharacterStats* stats = StatsAt(L, "AddFlagCapturePoints")) stats->RecordFlagCapture();
    return 0;
}

int ScriptAddAssaultDestroyPoints(lua_State* L) {
    // Has no test for a finished mission or a countdown, unlike AddFlagCapturePoints, and passes
    // no object.
    if (CharacterStats* stats = StatsAt(L, "AddAssaultDestroyPoints")) stats->AddPoints(32, nullptr);
    return 0;
}

int ScriptAddSpaceAssaultDestroyPoints(lua_State* L) {
    if (LuaArgCount(L) < 1) return 0;
    CharacterStats* stats = StatsAt(L, "AddSpaceAssaultDestroyPoints");
    const uint32_t object = IsLuaArgString(L, 2) ? HashName(lua_tostring(L, 2)) : 0u;
    // Passes the address of a local, valid only during this call. A missing object name still
    // gives a pointer, to hash 0, where AddAssaultDestroyPoints gives null.
    if (stats != nullptr) stats->AddPoints(32, &object);
    return 0;
}

int ScriptSetSpawnDelayTeam(lua_State* L) {
    float delay = 0.0f, spacing = 0.0f;
    int team = 0;
    // The team comes third here, after the delay and the spacing. The manager is reached only when
    // all three are accepted, so no delay is set without its spacing.
    if (!LuaArgFiniteFloat(L, 1, "SetSpawnDelayTeam", &delay) ||
        !LuaArgFiniteFloat(L, 2, "SetSpawnDelayTeam", &spacing) || !TeamIndexAt(L, 3, "SetSpawnDelayTeam", &team))
        return 0;
    // The manager itself holds teams 1 and 2 of a network game to their 15 s.
    if (SpawnManager* m = SpawnManager::Get()) m->SetSpawnDelay(team, delay, spacing);
    return 0;
}

int ScriptSetHistorical(lua_State*) {
    // Reads no argument and passes only true, so a script cannot switch this off again through
    // this function.
    if (SpawnManager* m = SpawnManager::Get()) m->SetHistorical(true);
    return 0;
}

int ScriptAllowAISpawn(lua_State* L) {
    Team* t = TeamAt(L, 1, "AllowAISpawn");
    if (t != nullptr) t->SetAISpawnAllowed(LuaArgBool(L, 2));
    return 0;
}

int ScriptForceHumansOntoTeam1(lua_State*) {
    SetForceHumansOntoTeam1(true);
    return 0;
}

int ScriptGetTeamSize(lua_State* L) {
    return PushTeamNumber(L, "GetTeamSize", 0.0f, [](const Team& t) { return t.GetMemberCount(); });
}

int ScriptGetTeamClassCount(lua_State* L) {
    return PushTeamNumber(L, "GetTeamClassCount", 0.0f, [](const Team& t) { return t.GetClassCount(); });
}

int ScriptGetTeamMember(lua_State* L) {
    const Team* t = TeamAt(L, 1, "GetTeamMember");
    int member = -1;
    const Character* c = nullptr;
    // The second argument is a position on the team, while the result is the character's own
    // index. Positions after a leaving member move, so a script that changes teams while it loops
    // should run from the last position down.
    if (t != nullptr && LuaArgCharacter(L, 2, t->GetMemberCount(), &member)) c = t->GetMember(member);
    if (c == nullptr) {
        lua_pushnil(L);
    } else {
        LuaPushInt(L, c->GetIndex());
    }
    return 1;
}

int ScriptGetNumTeamMembersAlive(lua_State* L) {
    const Team* t = TeamAt(L, 1, "GetNumTeamMembersAlive");
    // A team the mission lacks gives nil here, as a refused one does, whereas GetTeamSize gives 0
    // for it.
    if (t == nullptr) {
        lua_pushnil(L);
    } else {
        LuaPushInt(L, t->CountAliveMembers());
    }
    return 1;
}

int ScriptIgnoreArguments(lua_State*) { return 0; }
