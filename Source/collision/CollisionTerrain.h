// The terrain as the collision manager sees it: one collision object that the
// movement pass hands every swept object once per sub-step, and the flag that
// says a height field is loaded (two movement phases instead of one).
//
//   class EntityTerrain : public CollisionTerrain { bool CollideObject(...) override; };
//   SetCollisionTerrain(this);        // the terrain object registers itself
//   SetTerrainPresent(true);          // the world, while a height field is loaded
#pragma once

#include "Source/collision/CollisionObject.h"

class ContactPlanes;

class CollisionTerrain : public CollisionObject {
public:
    using CollisionObject::CollisionObject;
    // Terrain contacts of the object, each handed to its OnCollision; true
    // when any response answered true.
    virtual bool CollideObject(CollisionObject* object, ContactPlanes* planes) = 0;
};

bool IsTerrainPresent();
void SetTerrainPresent(bool present);
