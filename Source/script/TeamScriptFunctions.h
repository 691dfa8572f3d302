// Mission-script functions that set up the teams of a mission and read or
// change their reinforcements and points while it runs:
//
//   SetTeamIcon(1, "oru_icon")            SetTeamAsEnemy(1, 2)
//   AddUnitClass(1, "tst_trooper", 2, 8)  -- the class's index on the team
//   SetSpawnDelayTeam(10, 0.25, 2)        AddReinforcements(2, -1)
//   GetTeamSize(2)  GetTeamMember(2, 0)   -- a character index, nil past the members
//
// A team argument outside 0..7 (or not a number) is refused with a debug line:
// the function does nothing, its result is nil (0 where a row gives 0 for a
// team without an entry). Non-finite rates and delays, and negative batch
// counts, do nothing. Registered by the mission-script table.
#pragma once

struct lua_State;

int ScriptSetTeamIcon(lua_State* L);
int ScriptSetTeamAsEnemy(lua_State* L);
int ScriptSetTeamAsNeutral(lua_State* L);
int ScriptSetTeamAsFriend(lua_State* L);
int ScriptSetTeamAggressiveness(lua_State* L);
int ScriptGetTeamFactionId(lua_State* L);
int ScriptGetUnitCount(lua_State* L);
// BatchChangeTeams(from, to, count): at most the from team's unit count moves.
int ScriptBatchChangeTeams(lua_State* L);
int ScriptSetHeroClass(lua_State* L);
int ScriptSetCarrierClass(lua_State* L);
int ScriptGetReinforcementCount(lua_State* L);
int ScriptAddReinforcements(lua_State* L);
int ScriptSetBleedRate(lua_State* L);
int ScriptGetBleedRate(lua_State* L);
int ScriptSetTeamPoints(lua_State* L);
int ScriptGetTeamPoints(lua_State* L);
int ScriptAddTeamPoints(lua_State* L);
// ShowTeamPoints(team, flag): the local players' HUDs show the team's points (Lua truth).
int ScriptShowTeamPoints(lua_State* L);
int ScriptAddFlagCapturePoints(lua_State* L);
int ScriptAddAssaultDestroyPoints(lua_State* L);
int ScriptAddSpaceAssaultDestroyPoints(lua_State* L);
int ScriptSetSpawnDelayTeam(lua_State* L);
int ScriptSetHistorical(lua_State* L);
int ScriptAllowAISpawn(lua_State* L);
int ScriptForceHumansOntoTeam1(lua_State* L);
int ScriptGetTeamSize(lua_State* L);
int ScriptGetTeamClassCount(lua_State* L);
int ScriptGetTeamMember(lua_State* L);
int ScriptGetNumTeamMembersAlive(lua_State* L);
// "SetAttackerSnipeRange", "SetDefenderSnipeRange": no effect.
int ScriptIgnoreArguments(lua_State* L);

// The flag ShowTeamPoints stored for the team (false outside 0..7).
bool IsTeamPointsShown(int team);
