#include "Source/world/EntityTerrain.h"

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionPairGuard.h"
#include "Source/collision/CollisionState.h"
#include "Source/world/TerrainHeightField.h"
#include "Source/world/TerrainPresence.h"

namespace {
const Vector3 kOrigin;
const Matrix4 kIdentity = Matrix4::Identity();
constexpr int kMaxContactsPerCall = CollisionModel::kMaxBodies;
}  // namespace

EntityTerrain::EntityTerrain() : CollisionObject(COLLISION_CLASS_TERRAIN, nullptr, nullptr, nullptr) {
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

bool EntityTerrain::IsHitByRay(const Vector3& origin, const Vector3& direction, float length) {
    return IsTerrainPresent() && RayCast(origin, direction, length, nullptr, nullptr) < 1.0f;
}

float EntityTerrain::RayCast(const Vector3& origin, const Vector3& direction, float length, Vector3* outNormal,
                             int32_t* outBody) {
    if (!IsTerrainPresent()) return 1.0f;
    const float f = TerrainRayCast(origin, origin + direction * length, 0.1f, 3.0f);
    if (f < 1.0f) {
        if (outNormal != nullptr) {
            const Vector3 hit = origin + direction * (length * f);
            GetTerrainNormal(outNormal, hit.x, hit.z);
        }
        if (outBody != nullptr) *outBody = -1;
    }
    return f;
}

bool EntityTerrain::CollideObject(CollisionObject* object, ContactPlanes* planes) {
    if (!IsTerrainPresent() || object == nullptr || object->GetModel() == nullptr) return false;
    CollisionModel* model = object->GetModel();
    CollisionMask remaining = model->GetKindMask(COLLISION_CLASS_TERRAIN);
    CollisionPairGuard guard(object, this);
    bool any = false;
    for (int n = 0; n < kMaxContactsPerCall && !remaining.IsEmpty(); ++n) {
        // A response may run other pair tests: the pair rows are set anew each time,
        // and the object's matrix and pose are read again (the response may move it).
        model->BuildPairMatrix(remaining, CollisionMask().Set(-1));
        CollisionContact* found = model->CollideTerrain(object, object->GetMatrix(), object->GetPose());
        if (guard.IsGone() || found == nullptr) break;
        remaining.ClearBit(found->body);   // the next call goes on with the later bodies
        CollisionContact contact = *found;
        if (object->OnCollision(contact, this, planes)) any = true;
        if (guard.IsGone() || object->GetModel() != model) break;
    }
    return any;
}
