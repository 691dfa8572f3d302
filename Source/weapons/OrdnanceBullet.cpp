/*
 * Moves a shot in a straight line, ends it at a world hit found once at launch, and turns a hit
 * into damage, an impact effect and a light placed at the surface. The first Run casts the launch
 * ray and cuts lifeLeft_ so that the flight ends at the hit; the Run that uses up the lifetime
 * only sets finished_, and the next one passes the stored hit to OnHit. OnHit asks the target
 * first, then deals damage, then shows the effect, because the target may turn the shot or be
 * destroyed by it. Drawing and the light read the flight state but do not change the path.
 */
#include "Source/weapons/OrdnanceBullet.h"

#include <cmath>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/WaterData.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/LeafParticles.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/WaterEffect.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/posts/EntityLight.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/ShotLightLocal.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

// How far an impact light is moved off the surface along its normal, so it does not sit in the
// surface itself.
constexpr float kLightOffset = 0.5f;
// Together with the range below, used for the camera test that a network machine other than a
// client makes before it shows an impact.
constexpr float kEffectRadius = 2.0f;
constexpr float kEffectRange = 70.0f;
// Compared with the height of the object hit: 12 takes the small shield effect, 16 already the
// large one.
constexpr float kLargeShieldSize = 16.0f;
constexpr float kBirdChance = 0.08f;
// The short ray that finds a launch hit again: this far before and after the point.
constexpr float kRefindReach = 0.25f;

// A zero or non-finite vector gives +Z, so frames and rays built from a velocity have a usable
// direction.
Vector3 Unit(const Vector3& v) {
    const float l = D3DXVec3Length(&v);
    return l > 1e-6f && std::isfinite(l) ? v * (1.0f / l) : Vector3(0.0f, 0.0f, 1.0f);
}

}  // namespace

OrdnanceBullet::OrdnanceBullet(OrdnanceBulletClass* cls, const OrdnanceDesc& desc)
    : Ordnance(cls, desc), RedSceneObject(this, &cls->lod) {
    const OrdnanceBulletClass* level = GetBulletClass();
    previousPosition_ = desc.position;
    // The direction is not normalised here, so its length scales the speed, which is blended
    // between this level of the class and the next.
    velocity_ = desc.direction * Blend(level->speed, level->NextBulletLevel()->speed);
    // Asks for the launch ray; the first Run that gets past its early returns clears it again.
    collideWithWorld_ = 1;
    SetCenter(position_);
    SetRadius(kSceneRadius);
    AddToScene();
    if (OvEffectObject* effect = GetFlightEffect()) effect->PlaceAtPointFacing(&position_, velocity_, true);
    // Comes after position_ and velocity_ are set, as MakeLight reads both.
    if (NetShowsEffects()) MakeLight();
}

OrdnanceBullet::~OrdnanceBullet() { delete light_; }

Vector3 OrdnanceBullet::DrawnPosition() const {
    Vector3 smoothed;
    // Only the drawing uses the smoothed position; movement and hits stay on position_. The plain
    // position is also the answer when no smoothed one can be had.
    if (IsNetworkGame() && IsMultiplayerClient() && NetSmoothedPosition(netSmoothSlot_, GetHandleId(), &smoothed))
        return smoothed;
    return position_;
}

void OrdnanceBullet::Render(int, float, uint32_t passFlags) {
    RedModel* model = GetBulletClass()->geometry;
    if (model == nullptr) return;
    Matrix4 frame;
    MakeFrameFromForward(&frame, Unit(velocity_), Vector3(0.0f, 1.0f, 0.0f), DrawnPosition());
    model->Render(&frame, nullptr, colour_, passFlags, nullptr);
}

void OrdnanceBullet::MakeLight() {
    const OrdnanceBulletClass* cls = GetBulletClass();
    light_ = MakeShotLight(cls->lightClass, cls->lightColour, cls->lightRadius, velocity_, position_);
}

// With a start of 1, a length of 2 and an age of 1.5 the fraction is 0.25. A length of zero or
// less jumps straight to 1 and avoids the division.
float OrdnanceBullet::FalloffFraction() const {
    const OrdnanceBulletClass* cls = GetBulletClass();
    if (cls->lightFades == 0 || age_ <= cls->falloffStart) return 0.0f;
    const float f = cls->falloffLength > 0.0f ? (age_ - cls->falloffStart) / cls->falloffLength : 1.0f;
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

void OrdnanceBullet::UpdateLight() {
    if (light_ == nullptr) return;
    Matrix4 frame = light_->GetMatrix();
    // The light sits in the middle of the stretch flown this frame. This is done before the fade
    // check, so a light that does not fade still follows the shot.
    frame.Row(3) = (previousPosition_ + position_) * 0.5f;
    light_->SetMatrix(frame);
    const OrdnanceBulletClass* cls = GetBulletClass();
    if (cls->lightFades == 0 || age_ <= cls->falloffStart) return;
    const float f = FalloffFraction();
    uint32_t color = 0;
    // Blends each of the four bytes on its own, and 0.5 rounds: 200 fading to 100 at 0.25 gives
    // 175. The fraction is clamped to 0..1, so a byte cannot spill into the next one.
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((cls->lightColour >> shift) & 0xFFu);
        const float b = static_cast<float>((cls->lightFadedColour >> shift) & 0xFFu);
        color |= static_cast<uint32_t>(a * (1.0f - f) + b * f + 0.5f) << shift;
    }
    light_->SetColor(color);
}

CollisionObject* OrdnanceBullet::WorldHitStillThere() {
    if (worldHitObject_ == nullptr) return nullptr;
    // The flag tells a hit that never had a game object from one whose game object has since gone;
    // the empty handle alone looks the same for both.
    if (worldHitHasGameObject_) {
        GameObject* o = worldHitGameObject_.Get();
        return o != nullptr ? worldHitObject_ : nullptr;
    }
    // No game object to hold by handle: the object counts only when a short
    // ray through the hit point finds it there again (its memory is never read).
    const Vector3 dir = Unit(velocity_);
    GameObject* owner = GetOwner();
    GameObject* const ignore[1] = {owner};
    CollisionObject* found = nullptr;
    Vector3 n;
    // The shot has stopped at the hit point by now, so a ray of 0.5 centred on it is enough. The
    // stored pointer is only compared with the object found.
    const float t = CollisionRayCast(position_ - dir * kRefindReach, dir, 2.0f * kRefindReach, &found, &n, ignore,
                                     owner != nullptr ? 1 : 0, kWorldHitMask, false);
    return t < 1.0f && found == worldHitObject_ ? found : nullptr;
}

bool OrdnanceBullet::Run(float dt) {
    if (NetIsPaused()) return true;
    // The flight ended in an earlier Run. The shot goes now whatever OnHit answers, and a flight
    // that simply ran out of lifetime has no stored hit to apply.
    if (finished_ != 0) {
        if (CollisionObject* hit = WorldHitStillThere()) OnHit(hit, position_, worldHitNormal_, 0);
        return false;
    }
    // The launch ray: where the world ends this flight.
    if (GetBulletClass()->precomputeWorldHit != 0 && collideWithWorld_ != 0) {
        const float speed = D3DXVec3Length(&velocity_);
        const float reach = lifeLeft_ * speed;
        // Rules out a division by zero speed and a ray without a finite length; such a shot gets
        // no world hit.
        if (speed > 0.0f && reach > 0.0f && std::isfinite(reach)) {
            GameObject* owner = GetOwner();
            GameObject* const ignore[1] = {owner};
            CollisionObject* hit = nullptr;
            Vector3 normal(0.0f, 1.0f, 0.0f);
            const float t = CollisionRayCast(position_, velocity_ * (1.0f / speed), reach, &hit, &normal, ignore,
                                             owner != nullptr ? 1 : 0, kWorldHitMask, false);
            if (t < 1.0f && hit != nullptr) {
                worldHitObject_ = hit;
                worldHitNormal_ = normal;
                // At speed 100 with 2 seconds left the ray is 200 long; a hit at 0.25 leaves 0.5
                // seconds, so the shot ends 50 units out, at the hit.
                lifeLeft_ *= t;
                GameObject* o = hit->AsGameObject();
                worldHitHasGameObject_ = o != nullptr;
                worldHitGameObject_.Set(o);
            }
        }
        // Cleared whether or not the ray was cast or hit something, so the long ray is not
        // repeated each frame.
        collideWithWorld_ = 0;
    }
    previousPosition_ = position_;
    // Shortens the last step: with 0.01 left and a frame of 0.033 the shot moves for 0.01 only and
    // does not pass the world hit.
    const float step = lifeLeft_ < dt ? lifeLeft_ : dt;
    position_ += velocity_ * (step > 0.0f ? step : 0.0f);
    flightTime_ += dt;
    // Only marks the end and carries on, so the last stretch still has its frame before the world
    // hit is applied.
    if (!UpdateFlight(dt)) finished_ = 1;
    SetCenter(position_);
    UpdateLight();
    // A position gone non-finite is outside the box too.
    if (!(std::fabs(position_.x) <= kWorldBox && std::fabs(position_.y) <= kWorldBox &&
          std::fabs(position_.z) <= kWorldBox))
        return false;
    // The frame lock turns the client's smoothing off: the shot is drawn where it is.
    if (IsNetworkGame() && IsMultiplayerClient() && !GetNetFrameLock())
        netSmoothSlot_ = NetFeedSmoothing(netSmoothSlot_, GetHandleId(), position_);
    return true;
}

bool OrdnanceBullet::OnHit(CollisionObject* hit, const Vector3& point, const Vector3& normal, int32_t hitPart) {
    const uint32_t kind = hit != nullptr ? hit->GetCollisionClass() : 0u;
    GameObject* target = hit != nullptr ? hit->AsGameObject() : nullptr;
    if (light_ != nullptr) {
        Matrix4 frame = light_->GetMatrix();
        frame.Row(3) = point + normal * kLightOffset;
        light_->SetMatrix(frame);
    }
    int32_t part = hitPart;
    // A shield hit names no body part, neither for the damage nor for the base class below.
    if (kind == COLLISION_CLASS_SHIELD && target != nullptr) part = -1;
    // Foliage takes no damage and is not asked about the shot, but still goes on to the impact
    // effect.
    if (target != nullptr && kind != COLLISION_CLASS_FOLIAGE) {
        const Vector3 dir = Unit(velocity_);
        // The target has dealt with the shot itself, so damage, effect and the base class's hit
        // handling are all skipped.
        if (target->WeaponQuery(this, point, dir)) return true;
        DamageDesc damage;
        MakeDamage(damage);
        // TakeDamage can destroy the target; the handle shows that afterwards, and the effect is
        // then placed in the world and not attached to it.
        KtlHandleRef<GameObject> held(target);
        target->TakeDamage(&damage, &dir, &point, part, Damageable::kDamageAll);
        if (held.Get() == nullptr) target = nullptr;   // the hit destroyed it
    }
    ShowImpactEffect(hit, target, point, normal);
    return Ordnance::OnHit(hit, point, normal, part);
}

void OrdnanceBullet::ShowImpactEffect(CollisionObject* hit, GameObject* target, const Vector3& point,
                                      const Vector3& normal) {
    if (!NetShowsEffects()) return;
    if (IsNetworkGame() && !IsMultiplayerClient() && !IsPointInAnyCameraView(point, kEffectRadius, kEffectRange)) return;
    const OrdnanceBulletClass* cls = GetBulletClass();
    const uint32_t kind = hit != nullptr ? hit->GetCollisionClass() : 0u;
    const float size = hit != nullptr ? hit->GetHeight() : 0.0f;
    const uint32_t shieldEffect = size < kLargeShieldSize ? cls->smallShieldHitEffect : cls->largeShieldHitEffect;
    uint32_t effect = 0;
    bool facing = false;
    // An active shield with strength left decides the effect, whatever kind of object was struck.
    if (target != nullptr && target->IsShieldActive() && target->GetShield() > 0.0f) {
        effect = shieldEffect;
        facing = true;
    } else {
        switch (kind) {
            case COLLISION_CLASS_UNIT:
            case COLLISION_CLASS_ANIMATED: effect = cls->unitHitEffect; break;
            case COLLISION_CLASS_ASTEROID:
            case COLLISION_CLASS_VEHICLE: effect = cls->vehicleHitEffect; break;
            case COLLISION_CLASS_STATIC: effect = cls->staticHitEffect; break;
            case COLLISION_CLASS_TERRAIN: effect = cls->terrainHitEffect; break;
            case COLLISION_CLASS_SHIELD:
                effect = shieldEffect;
                facing = true;
                break;
            // Water makes its own splash at the point and returns, so nothing is attached to an
            // object.
            case COLLISION_CLASS_WATER:
                AddWaterSplash(point, 1.5f, 0.01f);
                WaterEffect::MakeSplash(cls->waterHitEffect, point);
                return;
            case COLLISION_CLASS_FOLIAGE:
                if (flightTime_ < kLeafTime) {
                    // Drifts sideways along the surface normal only, with no vertical push.
                    const Vector3 drift(2.0f * normal.x, 0.0f, 2.0f * normal.z);
                    for (int i = 0; i < 3; ++i) AddFallingLeaves(point, drift);
                    // Rolled once per hit, not once per leaf.
                    if (RandomFloat() < kBirdChance) StartBirds(point, 2);
                }
                return;
            default: return;
        }
    }
    // Hash 0 means the class has no effect for this surface.
    OvEffectClass* effectClass = effect != 0 ? OvEffectClass::Find(effect) : nullptr;
    OvEffectObject* instance = effectClass != nullptr ? effectClass->CreateInstance() : nullptr;
    if (instance == nullptr) return;
    // Shield effects turn to face along the normal; the others keep the world's axes. Row 3 then
    // places either kind at the hit point.
    Matrix4 frame = facing ? ShotFacingFrame(normal, point) : Matrix4::Identity();
    frame.Row(3) = point;
    frame.m[3][3] = 1.0f;
    if (target == nullptr) {
        instance->PlaceAtPoint(&frame, false);
        return;
    }
    // Rides on the target: the hit frame in the target's space.
    const Matrix4 local = frame * InvertRigidMatrix(target->GetMatrix());
    instance->AttachToObjectWithOffset(target, &local);
}

// Makes a new shot of the same class for the new owner and leaves this one's path alone. Nothing
// is kept of the result, so a failed launch needs no handling.
void OrdnanceBullet::Deflect(const Vector3& point, const Vector3& direction, GameObject* newOwner) {
    MakeShotHere(ordnanceClass_, DeflectedShot(point, direction, newOwner));
}
