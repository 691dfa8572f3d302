// EntityTerrain: the level's height field as a collision object (class
// 0x80 at the origin, bound radius 10000). It registers itself as the
// current collision manager's terrain; the movement pass hands it every
// swept object, and the ray queries ask it first.
//
//   auto* terrain = new EntityTerrain;    // mission start (CreateTerrainCollision)
//   float f = terrain->RayCast(origin, dir, 50.0f, &normal, nullptr);   // 1.0: no hit
//   delete terrain;                       // unload
//
// Without terrain data it answers every ray with 1.0 and collides with nothing.
#pragma once

#include <cstdint>

#include "Source/collision/CollisionTerrain.h"

class ContactPlanes;

class EntityTerrain : public CollisionTerrain {
public:
    EntityTerrain();
    ~EntityTerrain() override;

    const Vector3& GetPosition() const override;
    const Matrix4& GetMatrix() const override;
    bool IsHitByRay(const Vector3& origin, const Vector3& direction, float length) override;
    // The object's terrain contacts (bodies of its terrain kind mask), one at
    // a time, each handed to its OnCollision; true when any answered true.
    // Ends at once when a response unregisters or deletes the object.
    bool CollideObject(CollisionObject* object, ContactPlanes* planes) override;
    // Fraction of the length to the ground (1.0: none); the normal at the hit
    // when asked; the body index, when asked, is -1 (no body was hit).
    float RayCast(const Vector3& origin, const Vector3& direction, float length, Vector3* outNormal,
                  int32_t* outBody) override;
};
