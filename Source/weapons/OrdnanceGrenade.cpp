/*
 * Moves a thrown shell that bounces, splashes or passes through foliage until it comes to rest.
 * Run picks the shell's motion or, at rest, the plain bullet's, and OnHit sorts each contact by
 * collision class and hands solid ones to Bounce. The bounce count decides when it rests, while
 * the time of first contact starts the warnings to nearby units. No contact ends the grenade in
 * this code: OnHit always returns false and CollideStep always returns true.
 */
#include "Source/weapons/OrdnanceGrenade.h"

#include <algorithm>
#include <cmath>

#include "Graphics/scene/WaterData.h"
#include "Source/ai/AiFireServices.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/WaterEffect.h"
#include "Source/net/NetFireServices.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/Damageable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/ClassValuesLocal.h"
#include "base/VectorMath.h"

namespace {

constexpr float kRippleStrength = 0.01f;
constexpr float kRippleSize = 1.5f;
constexpr float kWaterRestSpeed = -0.2f;

// Any nonzero number is stored as 1, and the result is true whatever the text.
bool ReadFlag(const char* value, uint8_t* out) {
    *out = ReadAtoi(value) != 0 ? 1 : 0;
    return true;
}

}  // namespace

Ordnance* OrdnanceGrenadeClass::CreateOrdnance(const OrdnanceDesc& desc) {
    return Launch<OrdnanceGrenade>(this, desc);
}

// Needs a non-null value, which SetProperty checks before calling; names not listed go on to the
// shell's properties.
bool OrdnanceGrenadeClass::SetGrenadeProperty(uint32_t nameHash, const char* value) {
    switch (nameHash) {
        case kPropElasticity: return ParsePropertyFloat(value, &elasticity);
        case kPropFriction: return ParsePropertyFloat(value, &friction);
        case kPropFoliageSound: foliageSound.SetFromName(value); return true;
        case kPropBounceSound: bounceSound.SetFromName(value); return true;
        case kPropWaterSplashEffect: waterSplashEffect = HashName(value); return true;
        case kPropFuseOnContact: return ReadFlag(value, &fuseOnContact);
        case kPropDrawUpright: return ReadFlag(value, &drawUpright);
        default: return OrdnanceShellClass::SetProperty(nameHash, value);
    }
}

bool OrdnanceGrenadeClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    return SetGrenadeProperty(nameHash, value);
}

OrdnanceGrenade::OrdnanceGrenade(OrdnanceGrenadeClass* cls, const OrdnanceDesc& desc) : OrdnanceShell(cls, desc) {
    // With fuseOnContact the life does not count from launch; OnHit switches it on at the first
    // solid or water contact.
    lifeCounts_ = GetGrenadeClass()->fuseOnContact != 0 ? 0 : 1;
}

bool OrdnanceGrenade::Run(float dt) {
    // While paused the grenade stays alive but neither moves nor warns.
    if (NetIsPaused()) return true;
    if (GetMissionTime() > firstContactTime_) WarnUnitsOfBlast(position_, GetOwner(), firstContactTime_, &warnState_);
    // At rest neither gravity nor the shell's sinking in water moves it.
    return IsResting() ? OrdnanceBullet::Run(dt) : OrdnanceShell::Run(dt);
}

void OrdnanceGrenade::Render(int level, float alpha, uint32_t passFlags) {
    if (GetGrenadeClass()->drawUpright != 0)
        RenderUpright(passFlags);
    else
        OrdnanceBullet::Render(level, alpha, passFlags);
}

bool OrdnanceGrenade::CollideStep() {
    CollideLeadingRay(kWorldMask, kMovingMask);
    return true;
}

void OrdnanceGrenade::Bounce(const Vector3& point, const Vector3& normal) {
    const OrdnanceGrenadeClass* cls = GetGrenadeClass();
    // Leaving puts the count at the resting limit at once, a slow bounce adds one toward it, and a
    // fast bounce is not counted, so a lively grenade keeps going.
    switch (BounceOff(point, normal, cls->friction, cls->elasticity, kSurfaceOffset)) {
        case BounceResult::kLeaving: bounceCount_ = kRestBounces; break;
        case BounceResult::kSlow: ++bounceCount_; break;
        case BounceResult::kFast: break;
    }
}

bool OrdnanceGrenade::OnHit(CollisionObject* hit, const Vector3& point, const Vector3& normal, int32_t hitPart) {
    const float now = GetMissionTime();
    // Keeps the earliest contact: hits at 12.0 and 12.6 leave 12.0. This stands before the class
    // checks, so foliage and water count as well.
    if (now < firstContactTime_) firstContactTime_ = now;
    // A resting grenade ignores further hits, which keeps it from repeating sounds or damage.
    if (bounceCount_ >= kRestBounces) return false;
    const OrdnanceGrenadeClass* cls = GetGrenadeClass();
    const uint32_t kind = hit != nullptr ? hit->GetCollisionClass() : 0u;
    const Vector3 zero(0.0f, 0.0f, 0.0f);
    if (kind == COLLISION_CLASS_WATER) {
        position_ = point;
        velocity_ = Vector3(0.0f, kWaterRestSpeed, 0.0f);
        // Water puts the grenade straight to rest at the surface point without any bounce.
        bounceCount_ = kRestBounces;
        if (cls->waterImpactSound.IsSet()) cls->waterImpactSound.Play(&point, &zero);
        AddWaterSplash(point, kRippleStrength, kRippleSize);
        WaterEffect::MakeSplash(cls->waterSplashEffect, point);
        lifeCounts_ = 1;
    } else if (kind == COLLISION_CLASS_FOLIAGE) {
        if (cls->foliageSound.IsSet()) cls->foliageSound.Play(&point, &zero);
        // Leaves before the fuse and the contact mark are touched, so a later solid hit still
        // counts as the first and can deal damage.
        return false;
    } else {
        // Contact damage on the first solid contact only (a fast bounce off
        // the ground leaves the count at 0 but is a contact).
        const bool first = touched_ == 0;
        touched_ = 1;
        // Terrain uses up the first contact without dealing damage, so an object struck after a
        // bounce off the ground takes none.
        if (first && bounceCount_ == 0 && kind != COLLISION_CLASS_TERRAIN) {
            if (GameObject* target = hit != nullptr ? hit->AsGameObject() : nullptr) {
                DamageDesc damage;
                MakeDamage(damage);
                const float speed = D3DXVec3Length(&velocity_);
                // The direction is read before Bounce changes the velocity, and a grenade without
                // speed gets a fixed one to avoid dividing by zero.
                const Vector3 dir = speed > 0.0f ? velocity_ * (1.0f / speed) : Vector3(0.0f, 0.0f, 1.0f);
                target->TakeDamage(&damage, &dir, &point, hitPart, Damageable::kDamageAll);
            }
        }
        Bounce(point, normal);
        if (cls->bounceSound.IsSet()) cls->bounceSound.Play(&point, &zero);
        lifeCounts_ = 1;
    }
    // Serves both the water case and a last bounce; without gravity and velocity the grenade stays
    // where it came to rest.
    if (bounceCount_ >= kRestBounces) {
        gravity_ = 0.0f;
        velocity_ = zero;
    }
    return false;
}
