/*
 * Answers ray and contact queries for the level's height field by handing them to the shared
 * terrain functions, once terrain is known to be present. Construction makes the object the
 * current terrain, and destruction gives that place up.
 */
#include "Source/world/EntityTerrain.h"

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/TerrainContacts.h"
#include "Source/world/TerrainHeightField.h"
#include "Source/world/TerrainPresence.h"

namespace {
const Vector3 kOrigin;
const Matrix4 kIdentity = Matrix4::Identity();
}  // namespace

EntityTerrain::EntityTerrain() : CollisionTerrain(COLLISION_CLASS_TERRAIN, nullptr, nullptr, nullptr) {
    SetCenter(kOrigin);
    SetBoundRadius(10000.0f);
    SetGridRadius(10000.0f);
    SetCollisionTerrain(this);
}

EntityTerrain::~EntityTerrain() {
    // Clears the registration only while it is still this object's, so a terrain registered later
    // keeps its place.
    if (CollisionManager* m = GetCollisionManager(); m != nullptr && m->GetTerrain() == this) SetCollisionTerrain(nullptr);
}

const Vector3& EntityTerrain::GetPosition() const { return kOrigin; }
const Matrix4& EntityTerrain::GetMatrix() const { return kIdentity; }

bool EntityTerrain::IsHitByRay(const Vector3& origin, const Vector3& direction, float length) {
    return IsTerrainPresent() && RayCast(origin, direction, length, nullptr, nullptr) < 1.0f;
}

float EntityTerrain::RayCast(const Vector3& origin, const Vector3& direction, float length, Vector3* outNormal,
                             int32_t* outBody) {
    if (!IsTerrainPresent()) return 1.0f;
    const float f = TerrainRayCast(origin, origin + direction * length, 0.1f, 3.0f);
    // The outputs are written on a hit only; after a miss the caller's values stand.
    if (f < 1.0f) {
        if (outNormal != nullptr) {
            // f is a fraction of the length: with length 50 and f 0.4 the normal is read at origin
            // + direction * 20.
            const Vector3 hit = origin + direction * (length * f);
            GetTerrainNormal(outNormal, hit.x, hit.z);
        }
        if (outBody != nullptr) *outBody = -1;
    }
    return f;
}

bool EntityTerrain::CollideObject(CollisionObject* object, ContactPlanes* planes) {
    if (!IsTerrainPresent()) return false;
    return CollideObjectWithTerrain(object, this, planes);
}
