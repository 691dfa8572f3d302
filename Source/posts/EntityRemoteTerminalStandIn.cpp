// Stand-in for the remote terminal until objects and posts are built: a plain game object holding the unit it is
// given; a soldier may take that unit when its own CanRemoteControl says so.
#include "Source/posts/EntityRemoteTerminal.h"

#include "Source/collision/CollisionClass.h"
#include "Source/objects/Controllable.h"

EntityRemoteTerminal::EntityRemoteTerminal(GameObjectClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_STATIC, nullptr) {}

bool EntityRemoteTerminal::CanTakeRemoteUnit(Controllable* soldier) {
    GameObject* unit = remoteUnit_.Get();
    return soldier != nullptr && unit != nullptr && soldier->CanRemoteControl(unit);
}
