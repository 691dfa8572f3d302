/*
 * Flies a thrown turret until it meets a surface flat enough to stand on, then turns it into a
 * standing object. OnCollision handles bounces and, on a flat surface, stops the turret and raises
 * settleRequested_. The next Run takes up that request, sets landed_ and changes the registration
 * from unit to vehicle. From then on neither the fall nor the contact handling applies. Run also
 * ages the turret and, on the rule side, removes it when ShouldGo says so.
 */
#include "Source/posts/EntityPortableTurret.h"

#include <algorithm>
#include <cmath>

#include "Source/collision/CollisionBody.h"
#include "Source/collision/CollisionBodyMesh.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionContact.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionModel.h"
#include "Source/posts/EntityBuildingClass.h"
#include "Source/posts/ItemNetRoles.h"
#include "Source/posts/LooseMotion.h"
#include "base/MemoryPool.h"
#include "base/VectorMath.h"

namespace {

MemoryPool s_pool("EntityPortableTurret", sizeof(EntityPortableTurret));

// The placement stood upright, its heading kept.
Matrix4 Upright(const Matrix4& placement) {
    const Vector3 up(0.0f, 1.0f, 0.0f);
    // The cross products drop the tilt and keep the heading: a forward of (0, 0.6, 0.8) gives
    // right (1, 0, 0) and forward (0, 0, 1).
    Vector3 forward = placement.Row(2);
    Vector3 right = Cross(up, forward);
    // A vertical forward has no heading and gives a zero vector that cannot be normalised, so the
    // x axis stands in.
    if (Dot(right, right) < 1e-12f) right = Vector3(1.0f, 0.0f, 0.0f);   // it faced straight up or down
    right = Normalized(right);
    forward = Normalized(Cross(right, up));
    Matrix4 m = Matrix4::Identity();
    m.Row(0) = right;
    m.Row(1) = up;
    m.Row(2) = forward;
    m.Row(3) = placement.Row(3);
    return m;
}

// The radius round the object's origin that holds every collision body (mesh bounds for mesh bodies,
// the primitive's sphere for the others).
float BodiesRadius(const CollisionModel& model) {
    float radius = 0.0f;
    for (int i = 0; i < model.GetBodyCount(); ++i) {
        const CollisionBody* body = model.GetBody(i);
        const Vector3 at = body->GetStoredLocalMatrix().Row(3);
        float reach = body->GetBoundRadius();
        if (body->IsMesh()) {
            const CollisionMesh* mesh = static_cast<const CollisionBodyMesh*>(body)->GetMesh();
            // A mesh body without a mesh has no bounds and adds nothing to the radius.
            if (mesh == nullptr) continue;
            const Vector3 half = (mesh->GetBoundsMax() - mesh->GetBoundsMin()) * 0.5f;
            const Vector3 centre = (mesh->GetBoundsMax() + mesh->GetBoundsMin()) * 0.5f;
            // Adding the lengths may overstate the reach but does not cut a corner off. Bounds
            // from (0, 0, 0) to (2, 0, 0) give 1 + 1 = 2, and a body placed 3 units out then needs
            // a radius of 5.
            reach = std::sqrt(Dot(half, half)) + std::sqrt(Dot(centre, centre));
        }
        radius = std::max(radius, std::sqrt(Dot(at, at)) + reach);
    }
    return radius;
}

}  // namespace

// Null, for a full pool or a class larger than an element, makes the new expression skip the
// constructor.
void* EntityPortableTurret::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
}

void EntityPortableTurret::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& EntityPortableTurret::GetPool() { return s_pool; }

EntityPortableTurret::EntityPortableTurret(EntityPortableTurretClass* cls, const EntityDesc& desc)
    : EntityBuildingArmedDynamic(cls, desc), turretClass_(cls) {
    SetMatrix(Upright(GetMatrix()));
    // A turret without a model still collides by the sphere of its bodies.
    if (const CollisionModel* model = GetModel(); model != nullptr) {
        const float radius = BodiesRadius(*model);
        // The radius is only raised, never lowered. Grid radius and bounds must change with it, or
        // lookups would still use the smaller size.
        if (radius > GetBoundRadius()) {
            SetBoundRadius(radius);
            SetGridRadius(radius);
            UpdateBounds();
        }
    }
    SetPreviousPosition(GetPosition());
}

bool EntityPortableTurret::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    if (landed_ != 0) return false;
    const uint32_t otherClass = other->GetCollisionClass();
    if (otherClass == COLLISION_CLASS_FOLIAGE) turretClass_->foliageSound.Play(&GetPosition(), nullptr);
    // A flying turret passes through units and vehicles: no bounce and no push.
    if (otherClass == COLLISION_CLASS_UNIT || otherClass == COLLISION_CLASS_VEHICLE) return false;
    const float e = Dot(velocity_, contact.normal);
    // A negative product means it moves into the surface. Once settling is requested, further
    // contacts cannot bounce it or turn it again.
    if (e < 0.0f && settleRequested_ == 0) {
        (otherClass == COLLISION_CLASS_WATER ? turretClass_->waterSound : turretClass_->bounceSound)
            .Play(&GetPosition(), nullptr);
        const Vector3 n = Normalized(contact.normal);
        // The up component is the cosine of the slope: 30 degrees gives 0.87 and settles, 60
        // degrees gives 0.5 and bounces.
        if (n.y > kSettleUp) {
            SetMatrix(MakeFrameFromUp(n, GetPosition(), GetMatrix().Row(2)));
            velocity_ = Vector3(0.0f, 0.0f, 0.0f);
            settleRequested_ = 1;
        } else {
            velocity_ = ReboundOffSurface(velocity_, contact.normal, turretClass_->friction, turretClass_->restitution);
        }
    }
    const Vector3 before = GetPosition();
    const bool result = CollisionObject::OnCollision(contact, other, planes);
    const Vector3 pushed = GetPosition() - before;
    // The previous position is shifted by the same push, so the correction does not count as
    // movement of the turret.
    SetPreviousPosition(GetPreviousPosition() + pushed);
    return result;
}

bool EntityPortableTurret::ShouldGo() const {
    const EntityBuildingClass* c = GetBuildingClass();
    // A destroyed turret stays if its class has a model to show for it, destroyed or unbuilt.
    if (!IsAlive() && c->destroyedModel == nullptr && c->unbuiltModel == nullptr) return true;
    return age_ > turretClass_->lifetime || GetPosition().y < kFloor;
}

bool EntityPortableTurret::Run(float dt) {
    // With a class lifetime of zero the age stays 0 and never exceeds the limit, so zero means no
    // time limit.
    if (turretClass_->lifetime > 0.0f) age_ += dt;
    if (NetIsRuleSide() && ShouldGo()) {
        OnDestroyed();
        return false;
    }
    if (settleRequested_ != 0) {
        settleRequested_ = 0;
        // Set before the fall below, so the turret does not drop in the step in which it lands. It
        // leaves its old registration before it enters the new one.
        landed_ = 1;
        Unregister();
        RegisterAsVehicle();
    }
    if (landed_ == 0) {
        const Vector3 from = GetPosition();
        SetPosition(from + FallUnderGravity(velocity_, turretClass_->gravityScale, dt));
        // Tested again after the move, so a turret that drops below the floor goes in this step
        // and not the next.
        if (NetIsRuleSide() && GetPosition().y < kFloor) {
            OnDestroyed();
            return false;
        }
    }
    FeedLooseInterpolation(this, landed_ != 0);
    return true;
}
