/*
 * Keeps one world matrix as the source for everything an entity's collision side and drawn side
 * need to know about its place. Construction takes geometry and limits from the class, and each
 * later move or change of model by instance property runs through PlaceBounds, which carries the
 * model's bound sphere into both base objects. The shadow and light steps read that sphere back,
 * and pass their results on through render flags and the renderer's current shadow and light
 * settings. Breaking up reads the chunk kinds of the class, which all its objects share, and hands
 * each piece to a chunk cluster.
 */
#include "Source/objects/EntityGeometry.h"

#include <algorithm>
#include <cstdio>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/DropShadows.h"
#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/StencilShadows.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/collision/CasterShadowVolume.h"
#include "Source/collision/ChunkClusterManager.h"
#include "Source/collision/Chunk.h"
#include "Source/collision/ChunkDesc.h"
#include "Source/collision/CollisionBody.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/collision/CollisionModel.h"
#include "Source/effects/AttachedEffects.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameModel.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/world/LevelAnimations.h"
#include "base/RandomGenerator.h"
#include "base/NameHash.h"

namespace {

// Runs in the constructor's initialiser list, ahead of the null test in the body. The test is
// needed here because a member's address must not be formed through a null class.
CollisionModel* ModelOf(EntityGeometryClass* c) { return c != nullptr ? &c->collisionModel : nullptr; }
const FoleyFXColliderClass* ColliderOf(EntityGeometryClass* c) {
    return c != nullptr ? static_cast<const FoleyFXColliderClass*>(c) : nullptr;
}
const FoleyFXCollideeClass* CollideeOf(EntityGeometryClass* c) {
    return c != nullptr ? static_cast<const FoleyFXCollideeClass*>(c) : nullptr;
}

// Treats p as a point, so the matrix's translation row applies as well as its rotation.
Vector3 Carry(const Vector3& p, const Matrix4& m) {
    Vector3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

float Min3(float a, float b, float c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); }

}  // namespace

// The order matters: the geometry has to be set before PlaceBounds, which reads it together with
// matrix_. SetGeometry is virtual, but called from here it runs this class's version even for a
// derived object.
EntityGeometry::EntityGeometry(EntityGeometryClass* entityClass, const EntityDesc& desc, uint32_t collisionClass,
                               void* sceneOwner)
    : EntityEx(desc.objectId, entityClass),
      CollisionObject(collisionClass, ModelOf(entityClass), ColliderOf(entityClass), CollideeOf(entityClass)),
      RedSceneObject(sceneOwner != nullptr ? sceneOwner : this),
      matrix_(desc.placement) {
    if (entityClass != nullptr) {
        const float factor = entityClass->renderDistanceFactor;
        // Factors above 1 are nudged up, so 2 becomes 2.001, while 1 and anything lower stay
        // exact.
        renderDistanceFactor = factor > 1.0f ? factor + 0.001f : factor;
        SetGeometry(entityClass->geometry);
    }
    PlaceBounds();
    // Measured in the geometry's own space, so a scale in the matrix does not enter. A model of 2
    // x 3 x 0.5 gives a volume of 3.0001 and a smallest extent of 0.5.
    const GeometryBounds bounds = GetGeometryBounds(geometry_);
    const Vector3 size = bounds.maximum - bounds.minimum;
    volume_ = size.x * size.y * size.z + 0.0001f;
    smallestExtent_ = Min3(size.x, size.y, size.z);
}

EntityGeometry::~EntityGeometry() {
    UnbindAnimatedObject(this);
    // The cast matters: with several bases the scene object's address differs from `this`, and
    // SpawnChunks records the scene object's address as the owner of the debris.
    ForgetDebrisOwner(static_cast<const RedSceneObject*>(this));
    delete attached_;
    attached_ = nullptr;
}

// The cast is unchecked and rests on the constructor, which accepts an EntityGeometryClass or null
// and nothing else.
EntityGeometryClass* EntityGeometry::GetGeometryClass() const { return static_cast<EntityGeometryClass*>(class_); }

void EntityGeometry::PlaceBounds() {
    const GeometryBounds bounds = GetGeometryBounds(geometry_);
    float radius = bounds.radius;
    // The larger radius wins, because the class may own collision bodies that reach beyond the
    // model: a model radius of 2 with a class radius of 3.5 gives 3.5. The matrix moves the centre
    // but does not scale the radius.
    if (const EntityGeometryClass* c = GetGeometryClass(); c != nullptr && c->boundRadius > radius)
        radius = c->boundRadius;
    const Vector3 centre = Carry(bounds.centre, matrix_);
    CollisionObject::SetCenter(centre);
    SetBoundRadius(radius);
    SetGridRadius(radius);
    UpdateBounds();
    RedSceneObject::SetCenter(centre);
    SetRadius(radius);
}

// lodInfo points into the geometry, so the two must change together. The bounds are not touched
// here; a caller that swaps the model has to run PlaceBounds afterwards.
void EntityGeometry::SetGeometry(GameModel* geometry) {
    geometry_ = geometry;
    lodInfo = geometry != nullptr ? &geometry->lod : nullptr;
}

void EntityGeometry::ApplyGeometryState(BoneMatrixTable& bones) {
    const RedModel* model = geometry_ != nullptr ? geometry_->firstModel : nullptr;
    if (model != nullptr) model->CollectBoneMatrices(bones);
}

void EntityGeometry::SetCasterShadowVolume(GameObject* ignored, float limit) {
    const BoundingSphere sphere = GetShadeSphere();
    // The array always has one slot; with nothing to ignore, the count passed is 0 and the null in
    // it is not offered as an object.
    GameObject* const ignore[1] = {ignored};
    SetUpCasterShadowVolume(sphere.center, sphere.radius, ignore, ignored != nullptr ? 1 : 0, limit);
}

bool EntityGeometry::ComputeObjectShadow(GameObject* ignored, const GameModel* request, int32_t lod,
                                         uint32_t* renderFlags, DropShadowRenderable* dropShadows) {
    // Stands in for missing flags, so the code below can read and write them without testing. It
    // starts at 0, which forbids nothing.
    uint32_t unused = 0;
    uint32_t& flags = renderFlags != nullptr ? *renderFlags : unused;
    const RedDirectionalLight* sun = GetShadowLight();
    if (sun == nullptr) {
        flags &= ~kRenderStencilShadow;
        return false;
    }
    const Vector3 light = sun->direction_;
    const BoundingSphere sphere = GetShadeSphere();
    const Vector3 c = sphere.center;
    const float r = sphere.radius;
    GameObject* const ignore[1] = {ignored};
    const int ignoreCount = ignored != nullptr ? 1 : 0;

    const RedModel* first = request != nullptr ? request->firstModel : nullptr;
    // A stencil volume needs the most detailed level, a pass that neither forbids it nor draws a
    // reflection, a model that has one, and the global switch. Failing any of these leads to the
    // drop shadow below.
    if (lod == 0 && (flags & (kRenderNoStencilShadow | kRenderReflectionPass)) == 0 && first != nullptr &&
        first->HasStencilShadow() && AreStencilShadowsEnabled()) {
        flags |= kRenderStencilShadow;
        float extrusion = 6.0f;
        // The extrusion is the largest of three lengths, starting from 6. A radius of 2 and a
        // light y of -0.5 give 8. The sign test keeps level or rising light out of the division.
        if (light.y < 0.0f && -2.0f * r / light.y > extrusion) extrusion = -2.0f * r / light.y;
        // The ray starts two radii towards the light, outside the bound sphere, and runs along the
        // light. A hit at 0.3 of its 50 units asks for an extrusion of 15.
        const float f = CollisionRayCast(c - light * (2.0f * r), light, 50.0f, nullptr, nullptr, ignore, ignoreCount,
                                         0x90u, false);
        if (50.0f * f > extrusion) extrusion = 50.0f * f;
        SetStencilShadowExtrusion(extrusion);
        // The camera may sit inside the volume: the centre of its near plane close to the object.
        SetStencilShadowCapped(IsShadowVolumeNearView(c, r, extrusion));
        return true;
    }

    flags &= ~kRenderStencilShadow;
    if (dropShadows == nullptr) return false;
    Vector3 normal(0, 1, 0);
    const float f = CollisionRayCast(c, Vector3(0, -1, 0), 5.0f, nullptr, &normal, ignore, ignoreCount, 0x90u, false);
    if (!(f < 1.0f)) return false;
    const RedModel* model = request != nullptr && lod >= 0 && lod < GameModel::kSlotCount ? request->models[lod] : nullptr;
    // The blob is sized by the model drawn at this level of detail; an empty or out-of-range slot
    // falls back to the object's own bound radius.
    const float radius = model != nullptr ? model->GetBoundRadius() : GetBoundRadius();
    const Vector3 hit(c.x, c.y - 5.0f * f, c.z);
    // Gap between the bottom of the sphere and the ground. With f = 0.4 the ground is 2 below the
    // centre, and a radius of 1.5 leaves 0.5. It turns negative when the sphere dips into the
    // ground.
    const float h = c.y - radius - hit.y;
    const Vector3 plane = Vector3(0, 0.8f, 0) - light * 0.2f;
    // Drops the blob where the ground leans towards the light more than the tilted plane does. For
    // light (0.6, -0.8, 0) the plane is (-0.12, 0.96, 0): flat ground gives 0.072 and passes, a
    // normal x of -0.3 gives -0.108 and is refused. Light falling straight down gives 0, so no
    // blob either.
    if (light.x * (normal.x - plane.x) + light.z * (normal.z - plane.z) > 0.0f)
        AddDropShadow(HashName("player_shadow"), hit, plane, light, h, 2.0f * radius + h, 2.0f * radius,
                      1.0f - GetShadowIntensity());
    return false;
}

void EntityGeometry::SelectLights(uint32_t* renderFlags) {
    // Without flags there is nothing to read the region choice from, so the current light set is
    // left as it was.
    if (renderFlags == nullptr) return;
    const BoundingSphere s = GetShadeSphere();
    SetCurrentLightSet(SelectLightsForObject(Vector4(s.center.x, s.center.y, s.center.z, s.radius), 4,
                                             (*renderFlags & kRenderSkipRegions) != 0, false, false));
    *renderFlags |= kRenderLightsSelected;
}

// Works in two passes, since each chunk is thrown away from the mean of all the bodies, which is
// known only after the first pass.
void EntityGeometry::SpawnChunks(float scale) {
    EntityGeometryClass* c = GetGeometryClass();
    if (IsMultiplayerClient() || c == nullptr || c->CountChunkKinds() == 0) return;

    // The pose: the collision pose, else the geometry's rest pose by bone name.
    const BoneMatrixTable* pose = GetPose();
    // Declared outside the test because pose may point at it until the first loop ends.
    BoneMatrixTable rest;
    if (pose == nullptr) {
        ApplyGeometryState(rest);
        pose = &rest;
    }

    Matrix4 start[EntityGeometryClass::kMaxChunkKinds];
    Vector3 bodyPosition[EntityGeometryClass::kMaxChunkKinds];
    Vector3 sum(0, 0, 0);
    int counted = 0;
    for (int i = 0; i < EntityGeometryClass::kMaxChunkKinds; ++i) {
        const ChunkDesc* d = c->chunkKinds[i];
        if (d == nullptr) continue;
        start[i] = matrix_;
        const Matrix4* bone = c->chunkHardpoints[i] != 0 ? pose->Find(c->chunkHardpoints[i]) : nullptr;
        // Bone first, then world: the hardpoint is in the object's space. A missing hardpoint or
        // bone leaves the chunk at the object's own matrix.
        if (bone != nullptr) start[i] = *bone * matrix_;
        bodyPosition[i] = start[i].Row(3);
        if (d->physicsBody != nullptr) {
            Matrix4 world;
            d->physicsBody->GetWorldMatrix(world, start[i], nullptr);
            bodyPosition[i] = world.Row(3);
        }
        sum += bodyPosition[i];
        ++counted;
    }
    if (counted == 0) return;
    ChunkCluster* cluster = ChunkClusterManager::AcquireCluster(true);
    if (cluster == nullptr) return;
    cluster->SetSource(c);
    const float inv = 1.0f / static_cast<float>(counted);
    // The mean is taken sideways only; the height is the object's own position, so bodies above
    // that point are thrown up and those below it down.
    const Vector3 centre(sum.x * inv, GetPosition().y, sum.z * inv);

    for (int i = 0; i < EntityGeometryClass::kMaxChunkKinds; ++i) {
        ChunkDesc* d = c->chunkKinds[i];
        ChunkSpawn spawn;
        // Refuses the same empty slots the first loop skipped, whose start and bodyPosition
        // entries were never filled.
        if (!c->FillChunkSpawn(i, spawn)) continue;
        spawn.placement = start[i];
        spawn.owner = static_cast<const RedSceneObject*>(this);

        Vector3 velocity = GetVelocity() * c->chunkVelocityShare[i];
        const Vector3 offset = bodyPosition[i] - centre;
        const float dist = D3DXVec3Length(&offset);
        // Lift grows with distance: an offset of (3, 0, 4) is 5 long, and a factor of 0.25 turns
        // it into (3, 1.25, 4) before scaling to length 1.
        Vector3 direction(offset.x, offset.y + dist * c->chunkLiftFactor[i], offset.z);
        const float length = D3DXVec3Length(&direction);
        // A lone chunk can sit exactly on the centre; its direction is then zero instead of a
        // division by zero.
        direction = length > 0.0f ? direction * (1.0f / length) : Vector3(0, 0, 0);
        // A negative speed, the class's default, selects this automatic throw. A speed of 0 is a
        // real setting and adds no push.
        if (c->chunkEjectionSpeed[i] < 0.0f) {
            const float radius = d->physicsBody != nullptr ? d->physicsBody->GetBoundRadius() : 0.0f;
            // Larger bodies are pushed less. With RandomFloat at 0.5, a radius of 2 and no
            // inherited velocity the push is 11.25; mode 3 cuts it to about 2.8, which is under 5
            // and so is replaced by a speed of 5 along the direction.
            if (dist * dist > 1.0f && radius > 0.0001f) velocity += direction * ((15.0f + 15.0f * RandomFloat()) / radius);
            if (d->physicsMode == 3) velocity *= 0.25f;
            if (D3DXVec3Length(&velocity) < 5.0f) velocity = direction * (4.0f + 2.0f * RandomFloat());
            if (velocity.y < 2.0f) velocity.y = 2.0f + RandomFloat();
        } else {
            velocity += direction * c->chunkEjectionSpeed[i];
        }
        // Applied after the minimum speeds, so a scale of 0.5 lowers the least upward speed from 2
        // to 1.
        velocity *= scale;
        // The descriptor is shared by the objects of the class, so it holds the velocity of the
        // latest spawn; the chunk gets its own through spawn.
        d->velocity = velocity;
        spawn.velocity = velocity;
        cluster->AddChunk(spawn);
    }
    // Sent after the loop, when the cluster holds its chunks. Clients have already returned at the
    // top.
    if (IsNetworkGame()) SendChunkClusterEvent(cluster);
}

const Vector3& EntityGeometry::GetVelocity() const {
    // Static because the caller receives a reference that must outlive the call.
    static const Vector3 zero(0, 0, 0);
    return zero;
}

int32_t EntityGeometry::IntersectSegment(const Vector3& from, const Vector3& to) {
    const EntityGeometryClass* c = GetGeometryClass();
    if (c == nullptr || c->collisionModel.GetKindMask(0x2000).IsEmpty()) return -1;
    const Vector3 d = to - from;
    const float length = D3DXVec3Length(&d);
    if (length <= 0.0f) return -1;
    const Vector3 dir = d * (1.0f / length);
    Vector3 normal;
    int32_t body = -1;
    const float f = c->collisionModel.RayTest(matrix_, GetPose(), from, dir, length, &normal, &body, false, 0.0f);
    if (f >= 1.0f || body < 0) return -1;
    // The body reported by the ray test must itself be of kind 0x2000; a report of any other body
    // counts as a miss.
    return c->collisionModel.GetKindMask(0x2000).TestBit(body) ? body : -1;
}

// Tries three sources in turn: the origin of the named body, a point on the model facing along a
// to b, and last the class's partPoint.
void EntityGeometry::GetPartPoint(Vector3& out, const Vector3& a, const Vector3& b, int32_t part) {
    const EntityGeometryClass* c = GetGeometryClass();
    if (c != nullptr && part >= 0 && part < c->collisionModel.GetBodyCount()) {
        Matrix4 world;
        c->collisionModel.GetBodyWorldMatrix(world, part, matrix_, GetPose());
        out = world.Row(3);
        return;
    }
    if (c != nullptr && !c->collisionModel.GetKindMask(0x2000).IsEmpty()) {
        out = c->collisionModel.GetBodyPointFacing(a, b - a, matrix_, GetPose());
        return;
    }
    const Vector3 local = c != nullptr ? c->partPoint : Vector3(0, 0, 0);
    // Rotation rows only, since the bound centre added next is already in world space.
    const Vector3 turned = matrix_.Row(0) * local.x + matrix_.Row(1) * local.y + matrix_.Row(2) * local.z;
    out = GetBoundCenter() + turned;
}

void EntityGeometry::SetPosition(const Vector3& position) {
    // Replaces the translation row alone, so the facing is kept.
    matrix_.Row(3) = position;
    PlaceBounds();
}

void EntityGeometry::SetMatrix(const Matrix4& matrix) {
    matrix_ = matrix;
    PlaceBounds();
}

float EntityGeometry::GetHeight() const {
    // The smallest side of the model, whichever axis it lies on: 2 x 3 x 0.5 gives 0.5.
    if (geometry_ != nullptr) return smallestExtent_;
    return 2.0f * GetBoundRadius();
}

void EntityGeometry::CreateAttachedEffects() {
    // Clearing the pointer after the delete leaves it null when the class has no effect list, so
    // the destructor does not free the old effects twice.
    delete attached_;
    attached_ = nullptr;
    const EntityGeometryClass* c = GetGeometryClass();
    if (c != nullptr && c->GetAttachedEffectList() != nullptr)
        attached_ = AttachedEffects::CreateForObject(c->GetAttachedEffectList(), this);
}

// A value that does not parse, or names no known model, leaves the object as it was.
void EntityGeometry::SetInstanceProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return;
    switch (nameHash) {
        case kInstRenderDistance: {
            float f = 0.0f;
            if (std::sscanf(value, "%f", &f) == 1) renderDistanceFactor = f;
            return;
        }
        case kInstGeometry: {
            GameModel* model = FindGameModel(HashName(value));
            if (model == nullptr) return;
            SetGeometry(model);
            PlaceBounds();
            return;
        }
        case kInstInScene: {
            int v = 0;
            if (std::sscanf(value, "%d", &v) != 1) return;
            // Both directions test the present state first, so repeating a value does not add or
            // remove the object twice.
            if (v != 0 && !IsInScene()) AddToScene();
            if (v == 0 && IsInScene()) RemoveFromScene();
            return;
        }
        case kInstCollision: {
            int v = 0;
            if (std::sscanf(value, "%d", &v) != 1) return;
            if (v == 0) {
                if (IsRegistered()) Unregister();
                return;
            }
            if (IsRegistered()) return;
            // The class must match one of these values exactly; a combination or any other value
            // leaves the object unregistered.
            switch (GetCollisionClass()) {
                case 0x1: RegisterAsItem(); break;
                case 0x2: RegisterAsUnit(); break;
                case 0x4: RegisterAsAsteroid(); break;
                case 0x8: RegisterAsVehicle(); break;
                case 0x10: RegisterAsStatic(); break;
                case 0x20: RegisterAsAnimated(); break;
                case 0x1000: RegisterAsShield(); break;
                default: break;
            }
            return;
        }
        default: return;
    }
}
