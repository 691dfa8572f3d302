/*
 * Holds the three life-cycle events as function-local statics, each built on the first call of its
 * accessor, and turns a game object into the Lua value that script handlers receive.
 */
#include "Source/objects/GameObjectEvents.h"

#include <initializer_list>

#include "Source/objects/GameObject.h"

bool EventValue<GameObject>::Push(lua_State* L, const GameObject* object) {
    // Nothing is pushed for null, so the Lua stack is unchanged when this yields false.
    if (object == nullptr) return false;
    lua_pushlightuserdata(L, const_cast<GameObject*>(object));
    return true;
}

GameObjectEvents::LifeEvent& GameObjectEvents::ObjectCreate() {
    static LifeEvent event("ObjectCreate");
    return event;
}

GameObjectEvents::LifeEvent& GameObjectEvents::ObjectInit() {
    static LifeEvent event("ObjectInit");
    return event;
}

GameObjectEvents::LifeEvent& GameObjectEvents::ObjectDelete() {
    static LifeEvent event("ObjectDelete");
    return event;
}

void GameObjectEvents::Register() {
    for (LifeEvent* e : {&ObjectCreate(), &ObjectInit(), &ObjectDelete()}) {
        e->RegisterRelease();
        e->RegisterOn();
    }
}

void GameObjectEvents::Empty() {
    ObjectCreate().Empty();
    ObjectInit().Empty();
    ObjectDelete().Empty();
}
