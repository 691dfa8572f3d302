// Mission-script functions of the hero rules and of the characters (the
// player and bot slots):
//
//   SetHeroRespawnRule("45")           -- heroes come back after 45 s; "never": not at all
//   UnlockHeroForTeam(1)
//   local unit = GetCharacterControllable(0)   -- remote unit, else vehicle, else soldier
//   SelectCharacterClass(3, "tst_trooper")     -- a class the team lacks keeps the character's class
//
// A character argument is an index below the character count; anything else
// does nothing and reads nil (a debug line names the function). Hero rules
// act only outside network games and when the current profile (if any) has
// heroes on. Registered by the mission-script table.
#pragma once

struct lua_State;

int ScriptSetHeroTeamRule(lua_State* L);
int ScriptSetHeroPlayerRule(lua_State* L);
int ScriptSetHeroRespawnRule(lua_State* L);
int ScriptEnableSPScriptedHeroes(lua_State* L);
int ScriptUnlockHeroForTeam(lua_State* L);
int ScriptAcceptHero(lua_State* L);
int ScriptSelectCharacterTeam(lua_State* L);
int ScriptIsCharacterHuman(lua_State* L);
int ScriptGetCharacterClass(lua_State* L);
int ScriptSelectCharacterClass(lua_State* L);
int ScriptGetCharacterVehicle(lua_State* L);
int ScriptGetCharacterRemote(lua_State* L);
int ScriptGetCharacterControllable(lua_State* L);
int ScriptPlayerSuicide(lua_State* L);
int ScriptEnterVehicle(lua_State* L);
int ScriptExitVehicle(lua_State* L);
int ScriptCanCharacterInteractWithFlag(lua_State* L);
int ScriptGetFlagCarrier(lua_State* L);

class Character;
// The character's class is a soldier class and it has a unit (what "EnterVehicle" and "ExitVehicle" steer).
bool IsSoldierWithUnit(const Character* c);
