// The game events of the mission scripts other than the object events
// (ObjectEvents.h): command posts, flags, characters, regions, teams and the
// timer. Each group registers its script functions at mission start and is
// emptied at mission end (GameEventGroups.h). Raisers call them through the
// face GameEventServices.h:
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
#include "Source/script/GameEventServices.h"

struct lua_State;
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
