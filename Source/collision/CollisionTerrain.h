// The ground and the water as the collision code sees them: surfaces that the
// ray queries ask before the objects, the terrain also an object that the
// movement pass hands every swept object once per sub-step, and whether a
// height field is loaded (two movement phases instead of one). The world
// implements them (EntityTerrain, EntityWater, the terrain height field).
//
//   class EntityTerrain : public CollisionTerrain { bool CollideObject(...) override; ... };
//   SetCollisionTerrain(this);        // the terrain object registers itself
//   float f = GetCollisionManager()->GetTerrain()->RayCast(origin, dir, 50.0f, &normal, nullptr);
#pragma once

#include <cstdint>

#include "Source/collision/CollisionObject.h"

class ContactPlanes;

class CollisionSurface : public CollisionObject {
public:
    using CollisionObject::CollisionObject;
    // Fraction of the length to the surface (1.0 or more: no hit); the normal
    // at the hit and the body index when asked.
    virtual float RayCast(const Vector3& origin, const Vector3& direction, float length, Vector3* outNormal,
                          int32_t* outBody) = 0;
};

class CollisionTerrain : public CollisionSurface {
public:
    using CollisionSurface::CollisionSurface;
    // Terrain contacts of the object, each handed to its OnCollision; true
    // when any response answered true.
    virtual bool CollideObject(CollisionObject* object, ContactPlanes* planes) = 0;
};

// A terrain height field is loaded.
bool IsTerrainPresent();
