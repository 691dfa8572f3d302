/*
 * Holds the event objects that carry game object happenings to script handlers, and the functions
 * that raise them. An event's second template type decides what a handler gets beside the object:
 * nothing useful, a damage owner, a team or a number. Game code calls a Fire function, which
 * passes the object and a pointer to that value to the event. ForEachObjectEvent is the one list
 * through which script functions are registered and handlers released.
 */
#include "Source/script/ObjectEvents.h"

#include <lua5.1/lua.hpp>

#include "Source/objects/Character.h"
#include "Source/objects/GameObject.h"
#include "Source/script/ObjectMatches.h"
#include "Source/script/ObjectMatchesClass.h"
#include "Source/script/ObjectMatchesName.h"
#include "Source/script/ObjectMatchesTeam.h"
#include "Source/script/Event.h"
#include "Source/script/GameEventGroups.h"
#include "Source/script/LuaNumbers.h"

// The const_cast is needed because Lua takes a plain void pointer; the script holds only the
// address and does not own the object.
bool EventValue<GameObject>::Push(lua_State* L, const GameObject* value) {
    lua_pushlightuserdata(L, const_cast<GameObject*>(value));
    return true;
}

bool EventValue<DamageOwner>::Push(lua_State* L, const DamageOwner* value) {
    // An owner without a character is pushed as nil rather than skipped, so the handler's
    // arguments keep their positions.
    if (value != nullptr && value->character != nullptr) {
        LuaPushFloat(L, static_cast<float>(value->character->GetIndex()));
    } else {
        lua_pushnil(L);
    }
    return true;
}

namespace {

using NoArgEvent = EventManager::Event<GameObject, char>;
using OwnerEvent = EventManager::Event<GameObject, DamageOwner>;
using TeamEvent = EventManager::Event<GameObject, int32_t>;
using ValueEvent = EventManager::Event<GameObject, float>;

// These are built during static initialisation with only a name; their script functions wait for
// RegisterObjectEvents, which needs a Lua state.
NoArgEvent s_objectCreate("ObjectCreate");
NoArgEvent s_objectInit("ObjectInit");
OwnerEvent s_objectDamage("ObjectDamage");
OwnerEvent s_objectRepair("ObjectRepair");
OwnerEvent s_objectHack("ObjectHack");
OwnerEvent s_objectKill("ObjectKill");
OwnerEvent s_objectHeadshot("ObjectHeadshot");
NoArgEvent s_objectRespawn("ObjectRespawn");
NoArgEvent s_objectDelete("ObjectDelete");
TeamEvent s_teamChange("TeamChange");
ValueEvent s_healthChange("HealthChange");
ValueEvent s_shieldChange("ShieldChange");

template <class Event>
void RegisterFunctions(Event& event) {
    event.RegisterRelease();
    event.RegisterOn();
    // The word "template" is required because the type of event depends on a template parameter.
    event.template RegisterOnKind<ObjectMatches>();
    event.template RegisterOnKind<ObjectMatchesName>();
    event.template RegisterOnKind<ObjectMatchesTeam>();
    event.template RegisterOnKind<ObjectMatchesClass>();
}

// A new event must be added here as well, or it gets no script functions and is never emptied.
template <class F>
void ForEachObjectEvent(F&& f) {
    f(s_objectCreate);
    f(s_objectInit);
    f(s_objectDamage);
    f(s_objectRepair);
    f(s_objectHack);
    f(s_objectKill);
    f(s_objectHeadshot);
    f(s_objectRespawn);
    f(s_objectDelete);
    f(s_teamChange);
    f(s_healthChange);
    f(s_shieldChange);
}

}  // namespace

// Events without a second value pass the shared g_eventNoArgument in its place.
void FireObjectCreate(GameObject* object) { s_objectCreate.Fire(object, &g_eventNoArgument); }
void FireObjectInit(GameObject* object) { s_objectInit.Fire(object, &g_eventNoArgument); }
void FireObjectDamage(GameObject* object, DamageOwner* owner) { s_objectDamage.Fire(object, owner); }
void FireObjectRepair(GameObject* object, DamageOwner* repairer) { s_objectRepair.Fire(object, repairer); }
void FireObjectHack(GameObject* object, DamageOwner* hacker) { s_objectHack.Fire(object, hacker); }
void FireObjectKill(GameObject* object, DamageOwner* killer) { s_objectKill.Fire(object, killer); }
void FireObjectHeadshot(GameObject* object, DamageOwner* owner) { s_objectHeadshot.Fire(object, owner); }
void FireObjectRespawn(GameObject* object) { s_objectRespawn.Fire(object, &g_eventNoArgument); }
void FireObjectDelete(GameObject* object) { s_objectDelete.Fire(object, &g_eventNoArgument); }
// The pointer is to this call's own parameter, so it is valid only until Fire returns.
void FireTeamChange(GameObject* object, int32_t team) { s_teamChange.Fire(object, &team); }
void FireHealthChange(GameObject* object, float health) { s_healthChange.Fire(object, &health); }
void FireShieldChange(GameObject* object, float shield) { s_shieldChange.Fire(object, &shield); }

// The object group of EventManager::Init and Shutdown.
void RegisterObjectEvents() {
    // The lambda is generic because the events have four different types.
    ForEachObjectEvent([](auto& event) { RegisterFunctions(event); });
}
void EmptyObjectEvents() {
    ForEachObjectEvent([](auto& event) { event.Empty(); });
}
