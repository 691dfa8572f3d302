// Queries of the current collision world: what a ray hits first, whether a
// ray or segment is blocked, and which owners lie in a radius, a region, a
// box or along a corridor. Objects are filtered by a collision class mask
// and found through the grid; the terrain (0x80) and water (0x100) objects
// take part through their mask bits. Owners are the objects' AsGameObject
// answers: objects without one are never ignored and never gathered.
//
//   CollisionObject* hit = nullptr; Vector3 n;
//   float f = CollisionRayCast(eye, dir, 100.0f, &hit, &n, &self, 1, 0, false);   // mask 0: 0xBE
//   GameObject* near[16];
//   int found = CollisionGatherInRadius(p, near, 10.0f, 16, self, 0);              // mask 0: 0x1E
//   SetCollisionCarrier(soldierCollision, vehicleCollision);   // a rider's carrier
//
// Every query answers 1.0, false or 0 when no manager is current. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class CollisionObject;
class GameObject;
class RedRegion;

// Fraction of the length to the nearest hit (1.0: none); `outHit` gets the
// object hit (terrain, water or an object) or null, `outNormal` (may be
// null) the normal of that hit. The body hit is the manager's last-hit body.
float CollisionRayCast(const Vector3& origin, const Vector3& direction, float length, CollisionObject** outHit,
                       Vector3* outNormal, GameObject* const* ignore, int ignoreCount, uint32_t mask,
                       bool shotBodiesOnly);
// CollisionRayCast over the segment; equal points answer 1.0 and write nothing.
float CollisionRayCastBetween(const Vector3& from, const Vector3& to, CollisionObject** outHit, Vector3* outNormal,
                              GameObject* const* ignore, int ignoreCount, uint32_t mask, bool shotBodiesOnly);
// The terrain or any object's shot bodies block the ray (water never does);
// false for a length of 0.
bool CollisionRayBlocked(const Vector3& origin, const Vector3& direction, float length, GameObject* const* ignore,
                         int ignoreCount, uint32_t mask);
// False for coincident points.
bool CollisionSegmentBlocked(const Vector3& a, const Vector3& b, GameObject* const* ignore, int ignoreCount,
                             uint32_t mask);
// Owners of the objects whose bound sphere reaches within the radius
// horizontally (the same owner may come twice); `skip` is never stored.
int CollisionGatherInRadius(const Vector3& centre, GameObject** out, float radius, int capacity,
                            const GameObject* skip, uint32_t mask);
// Owners of the objects whose bound sphere meets the region.
int CollisionGatherInRegion(const RedRegion& region, GameObject** out, int capacity, uint32_t mask);
// 1 when a foliage object's bound sphere touches the box (its owner stored), else 0.
int CollisionGatherInBox(const Vector3& boxMin, const Vector3& boxMax, GameObject** out);
// Owners of the objects in the grid cells along a horizontal corridor, at most 5.
int CollisionGatherAlongSegment(const Vector3& from, const Vector3& to, GameObject** out, float width);

inline constexpr int kMaxCorridorOwners = 5;

// The carrier link of a collision object riding in another (a soldier in a
// seat); null clears it.
void SetCollisionCarrier(CollisionObject* object, CollisionObject* carrier);
CollisionObject* GetCollisionCarrier(const CollisionObject* object);
