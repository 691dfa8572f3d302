/*
 * Checks the arguments of mission-script calls and passes them on to the world, AI, effects,
 * asteroid and region services; no setting is kept here. Names are hashed before they are handed
 * over. Bad input ends in one of two ways: luaL_checkstring raises a Lua error and leaves the
 * function at once, while a rejected value makes the function return normally with the setting
 * untouched. The C return value is the number of Lua results, so the setters return 0 and the two
 * queries 1.
 */
#include "Source/script/WorldSettingFunctions.h"

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "Source/ai/AiLevelServices.h"
#include "Source/collision/CollisionManager.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/FishParticles.h"
#include "Source/effects/LeafParticles.h"
#include "Source/effects/ParticleLod.h"
#include "Source/objects/EntityClass.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/soldier/SoldierFlyHeight.h"
#include "Source/vehicles/FlyHeightLimits.h"
#include "Source/posts/AsteroidField.h"
#include "Source/world/TriggerRegionManager.h"
#include "base/NameHash.h"

namespace {

constexpr float kStayInTurretsWaitTime = 10000.0f;

// Shared by the three height setters that only store a limit; the player's maximum has a body of
// its own because its value goes to two places.
int SetHeight(lua_State* L, const char* function, FlyHeightLimit which) {
    float height = 0.0f;
    if (LuaArgFiniteFloat(L, 1, function, &height)) SetFlyHeightLimit(which, height);
    return 0;
}

// Arguments first .. first+count-1 as finite floats; false (and the debug line) otherwise.
bool FiniteFloats(lua_State* L, int first, int count, const char* function, float* out) {
    // Stops at the first bad argument, so after false the rest of out is unset and must not be
    // read.
    for (int i = 0; i < count; ++i)
        if (!LuaArgFiniteFloat(L, first + i, function, &out[i])) return false;
    return true;
}

// A missing or non-string argument raises a Lua error; an unknown class gives null and a debug
// line, and the caller has to stop on null.
EntityClass* ClassAt(lua_State* L, int n, const char* function) {
    EntityClass* cls = FindEntityClass(HashName(luaL_checkstring(L, n)));
    if (cls == nullptr) LuaArgRejected(function, n, "no such class");
    return cls;
}

// A creature-type count: truncated, at least 0 (the tables clamp it to their size).
bool TypeCountAt(lua_State* L, const char* function, int32_t* count) {
    // Limited while still a float, so a huge number never reaches the integer conversion: -3.5
    // gives 0, 2.9 gives 2 and 5000 gives 1024.
    float value = 0.0f;
    if (!LuaArgFiniteFloat(L, 1, function, &value)) return false;
    *count = value < 0.0f ? 0 : (value > 1024.0f ? 1024 : LuaFloatToInt(value));
    return true;
}

}  // namespace

int ScriptSetWorldExtents(lua_State* L) {
    // Exactly one argument, and a number; anything else leaves the extent as it is, as does a
    // value below 1.
    if (LuaArgCount(L) != 1 || !IsLuaArgNumber(L, 1)) return 0;
    const int32_t extent = LuaToInt(L, 1);
    if (extent >= 1) SetWorldExtent(extent);
    return 0;
}

int ScriptSetState(lua_State* L) {
    const uint32_t id = HashName(luaL_checkstring(L, 1));
    // Only the two states: no script name may stand for the quit request (id 0).
    if (id == HashName("shell") || id == HashName("mission"))
        GameState::SetState(id);
    else
        LuaArgRejected("SetState", 1, "neither \"Shell\" nor \"Mission\"");
    return 0;
}

int ScriptIsCampaign(lua_State* L) {
    lua_pushboolean(L, GetCampaignFlag() ? 1 : 0);
    return 1;
}

int ScriptGetWorldFilename(lua_State* L) {
    const char* name = GetWorldName();
    // lua_pushstring turns null into nil, so the empty string keeps the result a string for
    // scripts that join or compare it.
    lua_pushstring(L, name != nullptr ? name : "");
    return 1;
}

int ScriptSetMinFlyHeight(lua_State* L) { return SetHeight(L, "SetMinFlyHeight", FlyHeightLimit::AiMin); }
int ScriptSetMaxFlyHeight(lua_State* L) { return SetHeight(L, "SetMaxFlyHeight", FlyHeightLimit::AiMax); }
int ScriptSetMinPlayerFlyHeight(lua_State* L) {
    return SetHeight(L, "SetMinPlayerFlyHeight", FlyHeightLimit::PlayerMin);
}

// The height is checked once and then goes both to the limit table and to the soldiers' own limit,
// so the two stay equal.
int ScriptSetMaxPlayerFlyHeight(lua_State* L) {
    float height = 0.0f;
    if (!LuaArgFiniteFloat(L, 1, "SetMaxPlayerFlyHeight", &height)) return 0;
    SetFlyHeightLimit(FlyHeightLimit::PlayerMax, height);
    SetMaxPlayerFlyHeight(height);
    return 0;
}

int ScriptSetUberMode(lua_State* L) {
    SetUberMode(LuaArgNumberFlag(L, 1));
    return 0;
}

int ScriptSetAllowBlindJetJumps(lua_State* L) {
    SetAllowBlindJetJumps(LuaArgNumberFlag(L, 1));
    return 0;
}

int ScriptSetStationaryWaitTime(lua_State* L) {
    float seconds = 0.0f;
    if (LuaArgFiniteFloat(L, 1, "SetStationaryWaitTime", &seconds)) SetStationaryWaitTime(seconds);
    return 0;
}

// Switching on also overwrites the stationary wait time, so a script that wants another time must
// call SetStationaryWaitTime afterwards. Switching off changes the flag alone.
int ScriptSetStayInTurrets(lua_State* L) {
    const bool on = LuaArgNumberFlag(L, 1);
    SetStayInTurrets(on);
    if (on) SetStationaryWaitTime(kStayInTurretsWaitTime);
    return 0;
}

int ScriptSetGroundFlyerMap(lua_State* L) {
    // One way only: 0 leaves the flag as it was.
    if (LuaToInt(L, 1) != 0) SetGroundFlyerMap(true);
    return 0;
}

int ScriptSetNumBirdTypes(lua_State* L) {
    int32_t count = 0;
    if (TypeCountAt(L, "SetNumBirdTypes", &count)) SetNumBirdTypes(count);
    return 0;
}

int ScriptSetBirdType(lua_State* L) {
    const int32_t index = LuaCheckInt(L, 1);
    float value = 0.0f;
    // Read before the number is checked, so a missing texture name raises an error even when
    // argument 2 would be rejected. The index is passed on without a range check here.
    const char* texture = luaL_checkstring(L, 3);
    if (LuaArgFiniteFloat(L, 2, "SetBirdType", &value)) SetBirdType(index, value, HashName(texture));
    return 0;
}

int ScriptSetBirdFlockMinHeight(lua_State* L) {
    float height = 0.0f;
    if (LuaArgFiniteFloat(L, 1, "SetBirdFlockMinHeight", &height)) SetBirdFlockMinHeight(height);
    return 0;
}

int ScriptSetNumFishTypes(lua_State* L) {
    int32_t count = 0;
    if (TypeCountAt(L, "SetNumFishTypes", &count)) SetNumFishTypes(count);
    return 0;
}

int ScriptSetFishType(lua_State* L) {
    const int32_t index = LuaCheckInt(L, 1);
    float value = 0.0f;
    const char* texture = luaL_checkstring(L, 3);
    if (LuaArgFiniteFloat(L, 2, "SetFishType", &value)) SetFishType(index, value, HashName(texture));
    return 0;
}

// Arguments: region, class, count, then six numbers at 4 to 9. Everything is checked before the
// spawn call, so a bad argument places no asteroid.
int ScriptFillAsteroidRegion(lua_State* L) {
    const char* region = luaL_checkstring(L, 1);
    EntityClass* cls = ClassAt(L, 2, "FillAsteroidRegion");
    const int32_t count = LuaCheckInt(L, 3);
    float numbers[6];
    if (cls == nullptr || !FiniteFloats(L, 4, 6, "FillAsteroidRegion", numbers)) return 0;
    if (count < 0) {
        LuaArgRejected("FillAsteroidRegion", 3, "negative count");
        return 0;
    }
    SpawnAsteroidsInRegion(cls, HashName(region), count, numbers);
    return 0;
}

// Arguments: path, a number, class, then seven numbers at 4 to 10. The class is the third argument
// here but the second in ScriptFillAsteroidRegion.
int ScriptFillAsteroidPath(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    float number = 0.0f;
    float numbers[7];
    if (!LuaArgFiniteFloat(L, 2, "FillAsteroidPath", &number)) return 0;
    EntityClass* cls = ClassAt(L, 3, "FillAsteroidPath");
    if (cls == nullptr || !FiniteFloats(L, 4, 7, "FillAsteroidPath", numbers)) return 0;
    SpawnAsteroidsAlongPath(cls, number, HashName(path), numbers);
    return 0;
}

int ScriptAddDeathRegion(lua_State* L) {
    TriggerRegionManager::AddRegion(HashName(luaL_checkstring(L, 1)), TriggerRegionManager::kDeath);
    return 0;
}

int ScriptAddLandingRegion(lua_State* L) {
    TriggerRegionManager::AddRegion(HashName(luaL_checkstring(L, 1)), TriggerRegionManager::kLanding);
    return 0;
}

// Takes the name alone, whereas adding a region also gives its kind.
int ScriptRemoveRegion(lua_State* L) {
    TriggerRegionManager::RemoveRegion(HashName(luaL_checkstring(L, 1)));
    return 0;
}

int ScriptSetMaxCollisionDistance(lua_State* L) {
    float distance = 0.0f;
    if (LuaArgFiniteFloat(L, 1, "SetMaxCollisionDistance", &distance)) SetMaxCollisionDistance(distance);
    return 0;
}

int ScriptSetParticleLodBias(lua_State* L) {
    float bias = 0.0f;
    if (LuaArgFiniteFloat(L, 1, "SetParticleLODBias", &bias)) SetParticleLodBias(bias);
    return 0;
}
