// The game events of the mission scripts other than the object events
// (ObjectEvents.h): command posts, flags, characters, regions, teams and the
// timer. Each group registers its script functions at mission start and is
// emptied at mission end (GameEventGroups.h).
//
//   FireCharacterDeath(victim, &killer);          // handler(victim index, killer index or nil)
//   FireBeginCapture(post, characterSet);         // handler(post name, {indices ascending})
//   FireTimerElapse(timer);                       // handler(timer)
//
// Handlers receive characters and teams as their index numbers, posts as
// their name text (a nameless post calls no handler), flags, regions, timers
// and objects as light userdata (their address), a character set as a table
// of the numbers of its bits. Nothing is raised on a multiplayer client.
#pragma once

#include <cstdint>

#include "Source/objects/DamageOwner.h"

struct lua_State;
class Character;
class CommandPost;
class FlagItem;
class GameObject;
class RedRegion;
class Team;
class Timer;
template <class T>
struct EventValue;

template <>
struct EventValue<Character> {
    static bool Push(lua_State* L, const Character* value);
};
template <>
struct EventValue<CommandPost> {
    static bool Push(lua_State* L, const CommandPost* value);
};
template <>
struct EventValue<FlagItem> {
    static bool Push(lua_State* L, const FlagItem* value);
};
template <>
struct EventValue<RedRegion> {
    static bool Push(lua_State* L, const RedRegion* value);
};
template <>
struct EventValue<Team> {
    static bool Push(lua_State* L, const Team* value);
};
template <>
struct EventValue<Timer> {
    static bool Push(lua_State* L, const Timer* value);
};

// The kinds of AI events "CharacterIssueAICommand" carries.
using AIEventType = int32_t;

// Command posts; the set has bit n for character n.
void FireBeginNeutralize(CommandPost* post, uint64_t characters);
void FireAbortNeutralize(CommandPost* post, uint64_t characters);
void FireFinishNeutralize(CommandPost* post, uint64_t characters);
void FireBeginCapture(CommandPost* post, uint64_t characters);
void FireAbortCapture(CommandPost* post, uint64_t characters);
void FireFinishCapture(CommandPost* post, uint64_t characters);
void FireCommandPostKill(CommandPost* post, DamageOwner* killer);
void FireCommandPostRespawn(CommandPost* post);

// Flags.
void FireFlagPickUp(FlagItem* flag, Character* character);
void FireFlagDrop(FlagItem* flag, Character* character);
void FireFlagReturn(FlagItem* flag, Character* character);
void FireFlagCapture(FlagItem* flag, Character* character);
void FireFlagReset(FlagItem* flag);

// Characters.
void FireCharacterDeath(Character* character, DamageOwner* killer);
void FireCharacterSpawn(Character* character);
void FireCharacterChangeClass(Character* character);
void FireCharacterDispensePowerup(Character* character, GameObject* powerup);
void FireCharacterDispenseControllable(Character* character, GameObject* controllable);
void FireCharacterLandedFlyer(Character* character, GameObject* flyer);
void FireCharacterEnterVehicle(Character* character, GameObject* vehicle);
void FireCharacterIssueAICommand(Character* character, AIEventType kind);

// Regions.
void FireEnterRegion(RedRegion* region, Character* character);
void FireLeaveRegion(RedRegion* region, Character* character);

// Teams.
void FireTicketCountChange(Team* team, int32_t tickets);
void FireTicketBleedChange(Team* team, float rate);
void FireTeamPointsChange(Team* team, int32_t points);

// The timer.
void FireTimerElapse(Timer* timer);
