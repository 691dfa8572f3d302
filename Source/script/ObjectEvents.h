// The object events of the mission scripts: "ObjectCreate", "ObjectInit",
// "ObjectDamage", "ObjectRepair", "ObjectHack", "ObjectKill",
// "ObjectHeadshot", "ObjectRespawn", "ObjectDelete", "TeamChange",
// "HealthChange" and "ShieldChange". Each has the script functions
// Release<E>, On<E>, On<E>Match, On<E>Name, On<E>Team and On<E>Class,
// registered at mission start (RegisterObjectEvents). Objects raise them
// through the face GameEventServices.h (FireObjectKill, FireObjectInit, ...).
//
// Handlers receive the object as a light userdata (its address), a
// DamageOwner as the index of the character it names (nil for none), a team
// as a number and health or shield as a number. Nothing is raised on a
// multiplayer client.
#pragma once

#include <cstdint>

#include "Source/objects/DamageOwner.h"
#include "Source/script/GameEventServices.h"

struct lua_State;
class GameObject;
template <class T>
struct EventValue;

template <>
struct EventValue<GameObject> {
    static bool Push(lua_State* L, const GameObject* value);
};
template <>
struct EventValue<DamageOwner> {
    static bool Push(lua_State* L, const DamageOwner* value);
};

// RegisterObjectEvents (every object event's script functions, in the current
// Lua state) and EmptyObjectEvents (every registration and filter released at
// mission end) are declared in Source/script/GameEventGroups.h.
