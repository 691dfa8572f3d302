// Mission-script functions of game objects, entities, classes, matrices,
// paths and command posts.
//
//   local crate = CreateEntity("tst1_crate_class", CreateMatrix(0, 0,1,0, 5,0,7), "tst1_crate")
//   print(GetObjectHealth(crate))                -- health, maximum health, regeneration
//   DeleteEntity(crate)                          -- gone for lookups now, freed at the frame's end
//
// Objects are light userdata or names checked for their kind; a stale or
// unknown one does nothing (nil or zeros where the function has a result).
#pragma once

struct lua_State;

int ScriptActivateObject(lua_State* L);
int ScriptDeactivateObject(lua_State* L);
int ScriptSetObjectTeam(lua_State* L);
int ScriptGetObjectTeam(lua_State* L);
int ScriptIsObjectAlive(lua_State* L);
int ScriptGetObjectHealth(lua_State* L);
int ScriptGetObjectShield(lua_State* L);
int ScriptAddShieldStrength(lua_State* L);
int ScriptGetObjectLastHitWeaponClass(lua_State* L);
int ScriptRespawnObject(lua_State* L);
int ScriptSetAIDamageThreshold(lua_State* L);
int ScriptEnableBuildingLockOn(lua_State* L);
int ScriptGetEntityName(lua_State* L);
int ScriptGetEntityClass(lua_State* L);
int ScriptGetEntityClassName(lua_State* L);
int ScriptSetProperty(lua_State* L);
int ScriptCreateEntity(lua_State* L);
int ScriptDeleteEntity(lua_State* L);
int ScriptGetEntityClassPtr(lua_State* L);
int ScriptSetClassProperty(lua_State* L);
int ScriptSetEntityMatrix(lua_State* L);
int ScriptGetEntityMatrix(lua_State* L);
int ScriptGetPathPoint(lua_State* L);
int ScriptGetCommandPostCaptureRegion(lua_State* L);
int ScriptGetCommandPostTeam(lua_State* L);
