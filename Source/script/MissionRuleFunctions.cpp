/*
 * Native functions that a mission script calls to set up teams, spawning, bonuses, characters,
 * timers and scoring. Each reads its arguments from the Lua stack, finds the engine object, acts
 * on it and returns how many results it pushed. A rejected handle usually ends the call quietly,
 * while the Lua check functions raise an error in the script. Reinforcement counts share a mask
 * across calls, so the first count for a team is treated differently from later ones until
 * ClearReinforcementMask runs.
 */
#include "Source/script/MissionRuleFunctions.h"

#include <lua5.1/lua.hpp>

#include <cmath>
#include <cstring>
#include <strings.h>

#include "Source/core/LocalPlayerRecord.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/MissionTimers.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/objects/Timer.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/shell/NetGameSettingsServices.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

// Bit t is set once the script has given team t a non-negative count; from then on its counts are
// taken unscaled.
uint32_t s_reinforcementMask = 0;
// The largest scaled count: the unlimited count itself is only what a script asks with a negative count.
constexpr int64_t kMaxScaledCount = Team::kUnlimited - 1;

// Null both for a rejected argument and for an index that holds no team, so callers need one test.
Team* TeamArg(lua_State* L, int n) {
    int team = 0;
    return LuaArgTeam(L, n, &team) ? Team::GetByIndex(team) : nullptr;
}

Timer* TimerArg(lua_State* L, int n) { return static_cast<Timer*>(LuaArgTimer(L, n)); }

// The percentage of the mission name's last suffix: "_con" the conquest
// multiplier, "_dm" and "_tdm" the deathmatch one; 100 for any other.
int32_t SuffixPercent() {
    // Only the text from the last underscore counts: "a_b_con" gives "_con", but "a_con_b" gives
    // "_b" and so 100.
    const char* name = GetMissionName();
    const char* suffix = name != nullptr ? std::strrchr(name, '_') : nullptr;
    if (suffix == nullptr) return 100;
    if (strcasecmp(suffix, "_con") == 0) return GetNetGameSetting(NetGameSetting::ConquestMultiplier);
    if (strcasecmp(suffix, "_dm") == 0 || strcasecmp(suffix, "_tdm") == 0)
        return GetNetGameSetting(NetGameSetting::DeathmatchMultiplier);
    return 100;
}

// The timer table answers the script's timer arguments.
void* TimerByHash(uint32_t hash) { return FindTimerByHash(hash); }
// The comma expression makes the call during static initialisation; the bool exists only to give
// it a place to run.
const bool s_timerLookup = (SetScriptThingLookup(ScriptThingKind::Timer, &TimerByHash, &IsRegisteredTimer), true);

}  // namespace

// Without this the next mission's first counts would skip the multiplier.
void ClearReinforcementMask() { s_reinforcementMask = 0; }

// The keyword is checked even when the team is rejected, so a missing one raises the Lua error
// either way.
int ScriptSetTeamName(lua_State* L) {
    Team* t = TeamArg(L, 1);
    const char* keyword = luaL_checkstring(L, 2);
    if (t != nullptr) t->SetSideName(keyword);
    return 0;
}

int ScriptMetagameSetSide(lua_State* L) {
    const int slot = LuaCheckInt(L, 1);
    const char* keyword = luaL_checkstring(L, 2);
    SetMetagameSide(slot, ParseSideName(keyword));
    return 0;
}

int ScriptSetUnitCount(lua_State* L) {
    int team = 0;
    if (!LuaArgTeam(L, 1, &team)) return 0;
    const int count = LuaCheckInt(L, 2);
    if (SpawnManager* m = SpawnManager::Get()) m->SetUnitCount(team, count);
    return 0;
}

// Gives the script the class's index within the team, or -1 when there is no such team.
int ScriptAddUnitClass(lua_State* L) {
    Team* t = TeamArg(L, 1);
    const char* name = luaL_checkstring(L, 2);
    const int32_t minimum = lua_type(L, 3) == LUA_TNUMBER ? LuaToInt(L, 3) : 0;
    const int32_t maximum = lua_type(L, 4) == LUA_TNUMBER ? LuaToInt(L, 4) : Team::kUnlimited;
    if (t == nullptr) {
        LuaPushInt(L, -1);
        return 1;
    }
    // A class the team already has gets new limits and keeps its index instead of being added
    // twice.
    if (EntityClass* existing = t->FindClassByName(name)) {
        t->SetClassLimits(existing, minimum, maximum);
        LuaPushInt(L, t->FindClassIndex(existing));
        return 1;
    }
    // Read before the add, which changes the count: with three classes present the script gets 3.
    const int32_t index = t->GetClassCount();
    t->AddClassByName(name, minimum, maximum);
    LuaPushInt(L, index);
    return 1;
}

int ScriptSetReinforcementCount(lua_State* L) {
    int team = 0;
    if (!LuaArgTeam(L, 1, &team)) return 0;
    int32_t count = LuaCheckInt(L, 2);
    Team* t = Team::GetByIndex(team);
    if (t == nullptr) return 0;
    // A negative count leaves the mask alone, so a later non-negative one is still the team's
    // first and is scaled.
    if (count < 0) {
        count = Team::kUnlimited;
    } else {
        const uint32_t bit = 1u << (team % 32);
        if ((s_reinforcementMask & bit) == 0) {
            // The product is taken in 64 bits so that it cannot overflow before the division. 150
            // at 200 percent gives 300, and 25 at 50 percent gives 12. The upper clamp keeps a
            // large scaled count from turning into the unlimited one.
            const int64_t scaled = static_cast<int64_t>(count) * SuffixPercent() / 100;
            count = static_cast<int32_t>(scaled < 0 ? 0 : (scaled > kMaxScaledCount ? kMaxScaledCount : scaled));
        }
        s_reinforcementMask |= bit;
    }
    t->SetStartingReinforcements(count);
    t->SetReinforcementCount(count);
    return 0;
}

int ScriptSetSpawnDelay(lua_State* L) {
    float delay = 0.0f, spacing = 0.0f;
    // Both numbers must pass before either team is changed.
    if (!LuaArgFiniteFloat(L, 1, "SetSpawnDelay", &delay) || !LuaArgFiniteFloat(L, 2, "SetSpawnDelay", &spacing))
        return 0;
    if (SpawnManager* m = SpawnManager::Get()) {
        m->SetSpawnDelay(1, delay, spacing);
        m->SetSpawnDelay(2, delay, spacing);
    }
    return 0;
}

int ScriptActivateBonus(lua_State* L) {
    const int32_t team = LuaCheckInt(L, 1);
    const char* name = luaL_checkstring(L, 2);
    // A missing or nil third argument switches the bonus on; only an explicit false switches it
    // off.
    const bool on = lua_isnoneornil(L, 3) || lua_toboolean(L, 3) != 0;
    const uint32_t bonus = BonusManager::BonusIdOfName(name);
    // Names are checked only when switching on. An unknown one is logged, and the request still
    // goes on to SetBonus.
    if (on && BonusManager::AnnouncementName(bonus) == nullptr) {
        static uint32_t s_lastUnknown = 0;   // one line per name, not one per call
        if (bonus != s_lastUnknown) SK_LOG(LOG_WARNING, "ActivateBonus: no bonus \"%s\" (0x%08x)", name, bonus);
        s_lastUnknown = bonus;
    }
    BonusManager::SetBonus(team, bonus, on);
    return 0;
}

int ScriptGetCharacterUnit(lua_State* L) {
    int index = -1;
    const Character* c = LuaArgCharacter(L, 1, Character::GetCount(), &index) ? GetCharacter(index) : nullptr;
    const Controllable* unit = c != nullptr ? c->GetUnit() : nullptr;
    LuaPushPointerOrNil(L, unit != nullptr ? unit->GetEntity() : nullptr);
    return 1;
}

int ScriptSpawnCharacter(lua_State* L) {
    int index = -1;
    Matrix4 at;
    Character* c = LuaArgCharacter(L, 1, Character::GetCount(), &index) ? GetCharacter(index) : nullptr;
    if (c == nullptr || !LuaArgMatrix(L, 2, &at)) return 0;
    c->SetSpawnPost(nullptr);
    c->Spawn(at);
    return 0;
}

// All seven numbers are required; if one is missing or not finite, the script gets no result at
// all.
int ScriptCreateMatrix(lua_State* L) {
    for (int n = 1; n <= 7; ++n)
        if (!IsLuaArgNumber(L, n)) return 0;
    float v[7];
    for (int n = 1; n <= 7; ++n) {
        v[n - 1] = static_cast<float>(lua_tonumber(L, n));
        // Tested after the narrowing to float, so a number too large for a float is refused too.
        if (!std::isfinite(v[n - 1])) return 0;
    }
    Matrix4 m = Matrix4::Identity();
    const Vector3 axis(v[1], v[2], v[3]);
    // A zero axis has no direction to turn about, so the matrix stays the identity and only the
    // position applies. The angle is in radians.
    if (D3DXVec3LengthSq(&axis) > 0.0f) D3DXMatrixRotationAxis(&m, &axis, v[0]);
    m.Row(3) = Vector3(v[4], v[5], v[6]);
    m.m[0][3] = m.m[1][3] = m.m[2][3] = 0.0f;
    m.m[3][3] = 1.0f;
    Matrix4 base;
    // Vectors are rows here, with the position in row 3, so m * base applies m first and then
    // base: the new matrix is placed relative to base.
    if (lua_gettop(L) >= 8 && LuaArgMatrix(L, 8, &base)) m = m * base;
    LuaPushMatrix(L, m);
    return 1;
}

int ScriptGetCharacterTeam(lua_State* L) {
    int index = -1;
    const Character* c = LuaArgCharacter(L, 1, Character::GetCount(), &index) ? GetCharacter(index) : nullptr;
    if (c == nullptr) {
        lua_pushnil(L);
    } else {
        LuaPushInt(L, c->GetTeamIndex());
    }
    return 1;
}

int ScriptCreateTimer(lua_State* L) {
    LuaPushPointerOrNil(L, CreateTimer(luaL_checkstring(L, 1)));
    return 1;
}

int ScriptSetTimerValue(lua_State* L) {
    Timer* timer = TimerArg(L, 1);
    const float value = LuaCheckFloat(L, 2);
    // An infinite or NaN value leaves the timer as it was.
    if (timer != nullptr && std::isfinite(value)) timer->SetValue(value);
    return 0;
}

int ScriptStartTimer(lua_State* L) {
    if (Timer* timer = TimerArg(L, 1)) timer->Start();
    return 0;
}

int ScriptKillObject(lua_State* L) {
    Entity* e = LuaArgObject(L, 1, HashName("GameObject"));
    GameObject* object = e != nullptr ? e->AsGameObject() : nullptr;
    // An object that is already dead is left alone, so a second call does not kill it again.
    if (object == nullptr || !IsMissionLoaded() || !object->IsAlive()) return 0;
    // SetHealth(0) reaches the destroyed step itself, once.
    object->SetHealth(0.0f, true, nullptr);
    return 0;
}

int ScriptSetPlayerStatsPoints(lua_State* L) {
    if (!lua_istable(L, 1)) return 0;
    const int n = LuaTableLength(L, 1);
    // Lua entries count from 1 and action codes from 0, so entry 1 sets code 0. Entries beyond
    // kActionCodes are ignored, and codes beyond the table's length keep their gain.
    for (int i = 1; i <= n && i <= kActionCodes; ++i) {
        LuaPushTableItem(L, 1, i);
        // Starts at 0 for each entry, so one that is no table, or has no numeric "point_gain",
        // sets a gain of 0.
        int32_t value = 0;
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "point_gain");
            if (lua_type(L, -1) == LUA_TNUMBER) {
                const lua_Number v = lua_tonumber(L, -1);
                // Clamped before the cast, as converting an out-of-range number to an integer is
                // undefined: 300 gives 127, -500 gives -128 and 2.9 gives 2.
                value = v > 127 ? 127 : (v < -128 ? -128 : static_cast<int32_t>(v));
            }
            lua_pop(L, 1);
        }
        // Together with the pop of the field this restores the stack, which would otherwise grow
        // with each entry.
        lua_pop(L, 1);
        SetPointGain(i - 1, value);
    }
    return 0;
}
