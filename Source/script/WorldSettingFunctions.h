// Mission-script functions of world-wide settings: the world's extent, flight
// heights, AI behaviour, birds and fish, asteroids, trigger regions, the
// collision distance and the particles' level of detail; and the game-state
// switch and world queries.
//
//   SetWorldExtents(1500)             SetMaxFlyHeight(120)
//   SetStayInTurrets(1)               AddDeathRegion("tst_pit")
//   SetNumBirdTypes(1) SetBirdType(0, 1.0, "tst_bird")
//
// Numbers that are not finite and names that find nothing do nothing (a
// debug line names the function). Registered by the mission-script table.
#pragma once

struct lua_State;

int ScriptSetWorldExtents(lua_State* L);
// SetState(name): a switch to "Shell" or "Mission" at the next frame; other names are ignored.
int ScriptSetState(lua_State* L);
int ScriptIsCampaign(lua_State* L);
int ScriptGetWorldFilename(lua_State* L);
int ScriptSetMinFlyHeight(lua_State* L);
int ScriptSetMaxFlyHeight(lua_State* L);
int ScriptSetMinPlayerFlyHeight(lua_State* L);
// SetMaxPlayerFlyHeight(height): also soldiers in the air are pushed down within 5 m of it.
int ScriptSetMaxPlayerFlyHeight(lua_State* L);
int ScriptSetUberMode(lua_State* L);
int ScriptSetAllowBlindJetJumps(lua_State* L);
int ScriptSetStationaryWaitTime(lua_State* L);
int ScriptSetStayInTurrets(lua_State* L);
int ScriptSetGroundFlyerMap(lua_State* L);
int ScriptSetNumBirdTypes(lua_State* L);
int ScriptSetBirdType(lua_State* L);
int ScriptSetBirdFlockMinHeight(lua_State* L);
int ScriptSetNumFishTypes(lua_State* L);
int ScriptSetFishType(lua_State* L);
int ScriptFillAsteroidRegion(lua_State* L);
int ScriptFillAsteroidPath(lua_State* L);
int ScriptAddDeathRegion(lua_State* L);
int ScriptAddLandingRegion(lua_State* L);
int ScriptRemoveRegion(lua_State* L);
int ScriptSetMaxCollisionDistance(lua_State* L);
int ScriptSetParticleLodBias(lua_State* L);
