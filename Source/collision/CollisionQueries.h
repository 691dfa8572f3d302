// Collision queries other subsystems ask: rays between two points, and the
// carrier link of a collision object riding in another (a soldier in a seat).
//
//   float f = CollisionRayCastBetween(from, to, &hit, &normal, &self, 1, 0x98, false);   // 1.0: clear
//   SetCollisionCarrier(soldierCollision, vehicleCollision);
#pragma once

#include <cstdint>

#include "platform/D3DXMath.h"

class CollisionObject;
class GameObject;

// Hit fraction of the segment from `from` to `to` (1.0 when nothing is hit;
// equal points answer 1.0 without touching the outputs).
float CollisionRayCastBetween(const Vector3& from, const Vector3& to, GameObject** hitObject, Vector3* hitNormal,
                              GameObject* const* ignore, int32_t ignoreCount, uint32_t classMask, bool shotBodiesOnly);
void SetCollisionCarrier(CollisionObject* object, CollisionObject* carrier);
CollisionObject* GetCollisionCarrier(const CollisionObject* object);

// Test seam of the stand-in: every ray with a class mask that shares a bit
// with `classMask` hits at `fraction` (1.0: no hit).
void SetCollisionRayHit(float fraction, uint32_t classMask = 0xFFFFFFFFu);
uint32_t GetCollisionRayCount();
