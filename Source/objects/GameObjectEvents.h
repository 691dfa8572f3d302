// The life-cycle events of game objects raised into mission scripts:
// "ObjectCreate" (constructor), "ObjectInit" (Initialize) and "ObjectDelete"
// (destructor), each with the functions Release<E> and On<E>.
//
//   GameObjectEvents::Register();                   // at EventManager::Init, with the other object events
//   GameObjectEvents::ObjectCreate().Fire(o, &g_eventNoArgument);
//   GameObjectEvents::Empty();                      // mission end
//
// Scripts receive the object as light userdata holding its address.
#pragma once

#include "Source/script/Event.h"

class GameObject;

template <>
struct EventValue<GameObject> {
    static bool Push(lua_State* L, const GameObject* object);
};

class GameObjectEvents {
public:
    using LifeEvent = EventManager::Event<GameObject, char>;

    static LifeEvent& ObjectCreate();
    static LifeEvent& ObjectInit();
    static LifeEvent& ObjectDelete();

    // Registers each event's script functions in the current Lua state.
    static void Register();
    // Empties each event's list.
    static void Empty();
};
