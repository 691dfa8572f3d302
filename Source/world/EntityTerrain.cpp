// Stand-in for the terrain collision object until the world's terrain and water objects are built.
#include "Source/world/EntityTerrain.h"

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"

namespace {
const Vector3 kOrigin;
const Matrix4 kIdentity = Matrix4::Identity();
}

EntityTerrain::EntityTerrain() : CollisionTerrain(COLLISION_CLASS_TERRAIN, nullptr, nullptr, nullptr) {
    SetCenter(kOrigin);
    SetBoundRadius(10000.0f);
    SetGridRadius(10000.0f);
    SetCollisionTerrain(this);
}

EntityTerrain::~EntityTerrain() {
    if (CollisionManager* m = GetCollisionManager(); m != nullptr && m->GetTerrain() == this) SetCollisionTerrain(nullptr);
}

const Vector3& EntityTerrain::GetPosition() const { return kOrigin; }
const Matrix4& EntityTerrain::GetMatrix() const { return kIdentity; }

bool EntityTerrain::CollideObject(CollisionObject*, ContactPlanes*) { return false; }
