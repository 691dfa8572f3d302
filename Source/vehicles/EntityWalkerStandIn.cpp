// Stand-in for the walker until vehicles are built: a plain game object whose bone-matrix table holds what it is
// given (it never walks or poses itself, and has no feet). Its class refuses to create one.
#include "Source/vehicles/EntityWalker.h"

#include "Source/collision/CollisionClass.h"

EntityWalker::EntityWalker(GameObjectClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_VEHICLE, nullptr) {
    bones_.Clear();
}

EntityWalker* EntityWalker::Create(EntityWalkerClass*, const EntityDesc&) { return nullptr; }
