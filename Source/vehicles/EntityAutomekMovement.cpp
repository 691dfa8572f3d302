// The robot unit's physics: the hover spring or the ground ride, the drive and the turn toward the ground's up,
// the collision response with impact damage and crushing, blast pushes and the collision bounds.
#include "Source/vehicles/EntityAutomek.h"

#include <algorithm>
#include <cmath>

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionContact.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/collision/ContactPlanes.h"
#include "Source/net/NetInputServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/vehicles/EntityAutomekClass.h"
#include "Source/vehicles/HoverGround.h"
#include "base/VectorMath.h"

namespace {

constexpr uint32_t kGroundRayMask = 144;   // terrain, static objects
constexpr float kGroundRayLength = 32.0f;
// The gamepad turn ramp: keyboard and mouse steer at the full rates.
constexpr float kTurnRamp = 1.0f;

}  // namespace

// Finds the ground's up, then applies gravity, the hover spring, the drive and the turn in that
// order, and moves the unit with the updated velocity. The starting velocity and ground state are
// kept because they are overwritten long before the result can be checked.
void EntityAutomek::UpdateMovement(float dt, float F, float S, float T) {
    const EntityAutomekClass& c = *class_;
    const float g = kGravity, h = c.hoverHeight;
    const Vector3 startVelocity = velocity_;
    const Vector3 startNormal = groundNormal_;
    const float startFactor = groundFactor_;
    GameObject* self = this;
    const Matrix4& m = GetMatrix();
    Vector3 U(0.0f, 1.0f, 0.0f);
    float H = 0.0f;
    if (h > 0.0f) {
        const HoverGround ground = MeasureHoverGround(self, GetBoundCenter(), GetPosition().y, GetBoundRadius(), velocity_, h);
        groundNormal_ = ground.normal;
        H = ground.height;
        groundFactor_ = ground.groundFactor;
        U = ground.targetUp;
    } else if (groundFactor_ == 1.0f) {
        Vector3 normal(0.0f, 1.0f, 0.0f);
        const Vector3 from = GetPosition() + Vector3(0.0f, GetBoundRadius(), 0.0f);
        if (CollisionRayCast(from, Vector3(0, -1, 0), kGroundRayLength, nullptr, &normal, &self, 1, kGroundRayMask, false) < 1.0f &&
            IsFinite(normal))
            groundNormal_ = normal;
        U = groundNormal_;
        // groundNormal_ starts as zero, so a first step whose ray misses would otherwise have no
        // up direction.
        if (!(Dot(U, U) > 1e-8f)) U = Vector3(0.0f, 1.0f, 0.0f);
    }
    // The drive frame: up U, forward the unit's forward laid across it.
    const Matrix4 frame = MakeFrameFromUp(U, GetPosition(), m.Row(2));
    // Extra gravity acts only near the ground: with a scale of 1.5 the pull is 14.7 at factor 1
    // and the plain 9.8 at factor 0.
    velocity_.y += (-g - (c.groundGravityScale - 1.0f) * groundFactor_ * g) * dt;
    if (h > 0.0f) {
        // The groundFactor_ * g term carries the unit's weight, so the height error only has to
        // correct. With h 1.5, H 1.2, stiffness 5 and factor 1 the push is 1.5 + 9.8 = 11.3 before
        // damping. A negative result is dropped: the spring pushes but never pulls down.
        const float s = (h - H) * c.hoverStiffness + groundFactor_ * g - Dot(U, velocity_) * c.hoverDamping;
        if (s > 0.0f) velocity_ += U * (s * dt);
    }
    // The most the drive may change the speed along each axis in this step. With traction 70, dt
    // 0.02 and level ground it is 1.4, so reaching a speed of 9 from rest takes seven steps. Off
    // the ground it is 0 and the unit can't steer its velocity. The max keeps it from going
    // negative, which std::clamp doesn't allow as a reversed range.
    const float limit = std::max(0.0f, groundNormal_.y) * groundFactor_ * dt * c.traction;
    const Vector3 forward = frame.Row(2), side = frame.Row(0);
    velocity_ += forward * std::clamp(c.maxSpeed * F - Dot(velocity_, forward), -limit, limit);
    velocity_ += side * std::clamp(-c.maxStrafeSpeed * S - Dot(velocity_, side), -limit, limit);
    // Turning: toward U about the side and forward axes, the yaw from the turn input.
    const float k = std::min(c.alignRate * dt, 1.0f);
    const float rate = TurnsAtFullRate() ? c.turnRate : c.slowTurnRate + (c.turnRate - c.slowTurnRate) * kTurnRamp;
    // An angular velocity about the unit's own axes. The first and last terms vanish once its
    // forward and side rows are perpendicular to U.
    const Vector3 w(Dot(m.Row(2), U) * k, -rate * T, -Dot(m.Row(0), U) * k);
    Matrix4 next = m;
    const float length = std::sqrt(Dot(w, w));
    // A shorter vector can't be normalised reliably into an axis, so the orientation stays as it
    // is.
    if (length > 1e-4f) {
        Matrix4 base = m;
        base.Row(3) = Vector3(0, 0, 0);
        Quaternion q, r, turned;
        D3DXQuaternionRotationMatrix(&q, &base);
        const Vector3 axis = w / length;
        D3DXQuaternionRotationAxis(&r, &axis, length * dt);
        D3DXQuaternionMultiply(&turned, &r, &q);   // about the unit's own axes
        // Each step starts from the last matrix, so without this rounding errors would build up
        // into scaling.
        D3DXQuaternionNormalize(&turned, &turned);
        D3DXMatrixRotationQuaternion(&next, &turned);
    }
    next.Row(3) = GetPosition() + velocity_ * dt;
    next.m[3][3] = 1.0f;
    bool finite = IsFinite(velocity_);
    for (int row = 0; row < 4; ++row) finite = finite && IsFinite(next.Row(row));
    // The starting velocity may itself be broken; falling back to zero keeps every later step from
    // failing in the same way.
    if (!finite) {
        // A step that is not finite leaves the unit where it was.
        velocity_ = IsFinite(startVelocity) ? startVelocity : Vector3(0, 0, 0);
        groundNormal_ = startNormal;
        groundFactor_ = startFactor;
        return;
    }
    SetMatrix(next);
    if (h <= 0.0f) groundFactor_ = 0.0f;   // contacts set it again
}

// Impact damage is worked out first, for units too; the velocity response and push-out here are
// then only for other contacts that come with planes. The rest goes to the base class.
bool EntityAutomek::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    const uint32_t otherClass = other != nullptr ? other->GetCollisionClass() : 0;
    GameObject* otherObject = other != nullptr ? other->AsGameObject() : nullptr;
    Character* character = nullptr;
    if (otherObject != nullptr)
        if (const Controllable* oc = otherObject->GetControllable()) character = oc->GetCharacter();
    const DamageOwner impact(character, otherObject, otherObject != nullptr ? otherObject->GetTeam() : 0,
                             otherObject != nullptr ? otherObject->GetObjectClass() : nullptr, nullptr);
    const Vector3 n = contact.normal;
    const Vector3 otherVelocity = otherObject != nullptr ? otherObject->GetVelocity() : Vector3(0, 0, 0);
    // Closing speed along the normal, relative to the other object; negative means the two are
    // approaching.
    const float vn = Dot(velocity_ - otherVelocity, n);
    if (!std::isfinite(vn) || !IsFinite(n)) return CollisionObject::OnCollision(contact, other, planes);
    const EntityAutomekClass& c = *class_;
    const Matrix4& m = GetMatrix();
    if (otherClass >= GetCollisionClass() && vn < 0.0f) {
        const float up = Dot(m.Row(1), n), ahead = Dot(m.Row(2), n);
        // The tolerated speed depends on which side is hit. With the default values an upright
        // unit stands 10 on a floor (up = 1), 7.5 against a wall and 5 under a ceiling. Landing at
        // 12 leaves an excess of 2, squared to 4 damage before the other object's factor.
        const float t = c.impactThreshold[0] + c.impactThreshold[1] * up + c.impactThreshold[2] * ahead;
        PlayImpactSound(GetPosition(), velocity_);
        if (vn < -t) {
            float damage = (c.impactDamage[0] + c.impactDamage[1] * up + c.impactDamage[2] * ahead) * (t + vn) * (t + vn);
            if (otherObject != nullptr && otherObject->GetObjectClass() != nullptr)
                damage *= otherObject->GetObjectClass()->GetCollisionDamageFactor();
            if (damage > 0.0f && std::isfinite(damage)) {
                DamageDesc desc(impact, damage);
                ApplyDamage(&desc, kDamageShieldAndHealth);
            }
        }
    }
    if (otherClass == COLLISION_CLASS_UNIT || planes == nullptr) return CollisionObject::OnCollision(contact, other, planes);
    // A normal within 60 degrees of straight up counts as ground; the next UpdateMovement relies
    // on this to drive.
    if (c.hoverHeight <= 0.0f && n.y > 0.5f) {
        groundNormal_ = n;
        groundFactor_ = 1.0f;
    }
    if (vn < 0.0f && IsAlive()) {
        float f = 0.25f;
        if (c.hoverHeight <= 0.0f) {
            // Fades friction out as the contact lines up with the unit's up axis, so resting on
            // the ground doesn't brake the drive.
            const float up = std::max(0.0f, Dot(m.Row(1), n));
            f = (1.0f - up * up * up * up) * 0.25f;
        }
        // Removes the approach, then takes friction off the sliding speed and adds a small bounce.
        // Hovering with vn = -4 against a still object, sliding loses 1.125 * 0.25 * 4 = 1.125 and
        // the unit leaves at 0.5. The min lets friction stop the slide but not reverse it.
        Vector3 v = velocity_ - n * vn;
        const float speed = std::sqrt(Dot(v, v));
        if (speed > 0.0f) v -= v * std::min(1.0f, -1.125f * f * vn / speed);
        v -= n * (0.125f * vn);
        if (IsFinite(v)) velocity_ = v;
    }
    float d = contact.depth;
    const Vector3 direction = planes->ClipDirection(n, d);
    if (d > kCrushDepth) {
        // Crushed: the other object is the killer.
        DamageOwner killer = impact;
        Kill(&killer, true);
        d = 0.0f;
    }
    if (std::isfinite(d) && IsFinite(direction)) SetPosition(GetPosition() + direction * d);
    // Added after this contact's own push has been clipped, so the normal constrains later
    // contacts and not itself.
    planes->Add(n);
    return true;
}

// Full strength up to innerRadius, then a linear fall to zero at outerRadius. With radii 2 and 6
// and a distance of 5 the factor is 0.25, so strength 20 adds a speed of 5 away from the centre.
void EntityAutomek::ApplyBlastPush(const Vector3& centre, float innerRadius, float outerRadius, float strength, bool) {
    const Vector3 away = GetBoundCenter() - centre;
    const float d = std::sqrt(Dot(away, away));
    // At the very centre there is no direction to push in.
    if (!(d > 1e-4f)) return;
    float factor = 1.0f;
    if (d > innerRadius) factor = outerRadius > innerRadius ? (outerRadius - d) / (outerRadius - innerRadius) : 0.0f;
    if (!(factor > 0.0f)) return;
    const Vector3 v = velocity_ + away * (strength * std::min(factor, 1.0f) / d);
    if (IsFinite(v)) velocity_ = v;
}

void EntityAutomek::UpdateBounds() {
    // Fixed sizes, so turning the unit never changes its box. UpdateMovement also starts its
    // ground ray one bound radius up, so changing this moves that ray.
    SetBoundRadius(1.5f);
    const Vector3 centre = GetBoundCenter();
    SetWorldBox(centre - Vector3(2.5f, 2.5f, 2.5f), centre + Vector3(2.5f, 2.5f, 2.5f));
}
