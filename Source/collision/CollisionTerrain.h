// The ground and the water as the collision code sees them: surfaces that the
// ray queries ask before the objects, the terrain also an object that the
// movement pass hands every swept object once per sub-step, and whether a
// height field is loaded (two movement phases instead of one), the ground's
// height and normal, and the test of a level region against a sphere. The
// world implements them (EntityTerrain, EntityWater, the terrain height
// field, RedRegion).
//
//   class EntityTerrain : public CollisionTerrain { bool CollideObject(...) override; ... };
//   SetCollisionTerrain(this);        // the terrain object registers itself
//   float f = GetCollisionManager()->GetTerrain()->RayCast(origin, dir, 50.0f, &normal, nullptr);
#pragma once

#include <cstdint>

#include "Source/collision/CollisionObject.h"

class ContactPlanes;
class RedRegion;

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
// The ground height under (x, z): the raw height, or -300 when (x, raw
// height, z) lies in a cut.
float GetTerrainHeight(float x, float z);
// Unit normal of the triangle under (x, z), facing up; (0, 1, 0) without terrain.
Vector3* GetTerrainNormal(Vector3* out, float x, float z);
// A level region's bounding sphere (RedRegion::GetCentre, GetRadius) and
// whether the region touches a sphere (RedRegion::IntersectsSphere).
void GetRegionBoundingSphere(const RedRegion& region, Vector3* centre, float* radius);
bool RegionIntersectsSphere(const RedRegion& region, const Vector3& centre, float radius);
