/*
 * Advances a ray that is tested as a thick swept line: each step gathers the objects around its
 * path, measures how far each lies from the axis and applies damage and push scaled by that
 * distance. The class object holds the tunable ranges, and the ray copies its starting damage and
 * push from them by the shot's charge. Both amounts belong to the ray and change with its hits, so
 * earlier targets in the gathered list affect what later ones receive.
 */
#include "Source/weapons/OrdnanceFatRay.h"

#include <algorithm>

#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"

namespace {
// Below this distance from the axis a push has no sideways direction.
constexpr float kMinAxisDistance = 1e-6f;
}

OrdnanceFatRayClass::OrdnanceFatRayClass(uint32_t labelHash) : OrdnanceBulletClass(labelHash) {
    lifetime = 3.0f;
    precomputeWorldHit = 1;
    speed = 35.0f;
}

Ordnance* OrdnanceFatRayClass::CreateOrdnance(const OrdnanceDesc& desc) { return Launch<OrdnanceFatRay>(this, desc); }

bool OrdnanceFatRayClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    float* field = nullptr;
    switch (nameHash) {
        case kPropMaxDamage: field = &maxDamage; break;
        case kPropMinDamage: field = &minDamage; break;
        case kPropDamageDrop: field = &damageDrop; break;
        case kPropMaxPush: field = &maxPush; break;
        case kPropMinPush: field = &minPush; break;
        case kPropPushDrop: field = &pushDrop; break;
        case kPropRadius: field = &radius; break;
        default: return SetBulletProperty(nameHash, value);
    }
    return ParsePropertyFloat(value, field);
}

OrdnanceFatRay::OrdnanceFatRay(OrdnanceFatRayClass* cls, const OrdnanceDesc& desc) : OrdnanceBullet(cls, desc) {
    const auto* c = static_cast<const OrdnanceFatRayClass*>(ordnanceClass_);
    // Charge blends linearly from minimum to maximum: with the default 10 to 20 damage a charge of
    // 0.5 starts at 15. The charge is not clamped here.
    damageLeft_ = c->minDamage + (c->maxDamage - c->minDamage) * desc.charge;
    pushLeft_ = c->minPush + (c->maxPush - c->minPush) * desc.charge;
}

bool OrdnanceFatRay::CollideStep() {
    const auto* c = static_cast<const OrdnanceFatRayClass*>(ordnanceClass_);
    const Vector3 from = previousPosition_;
    const Vector3 delta = position_ - from;
    const float length = D3DXVec3Length(&delta);
    // The negated comparisons also turn away NaN, and a zero length or radius would otherwise be
    // divided by further down.
    if (!(length > 0.0f) || !(c->radius > 0.0f)) return true;
    const Vector3 dir = delta * (1.0f / length);
    const Vector3 mid = from + dir * (0.5f * length);
    GameObject* found[kGatherCapacity];
    // A sphere around the middle of the step that encloses the whole swept volume: a 4 unit step
    // with radius 3 gathers within 5. It also takes in objects outside the path, which the tests
    // below drop.
    const int n = CollisionGatherInRadius(mid, found, c->radius + 0.5f * length, kGatherCapacity, GetOwner(), kGatherMask);
    // Weak references: a hit may destroy an object gathered after it.
    KtlHandleRef<GameObject> gathered[kGatherCapacity];
    for (int i = 0; i < n; ++i) gathered[i].Set(found[i]);
    for (int i = n - 1; i >= 0; --i) {
        GameObject* o = gathered[i].Get();
        if (o == nullptr) continue;
        bool seen = false;
        // An object can be gathered more than once; comparing with the entries already visited
        // lets it be struck once per step.
        for (int k = n - 1; k > i && !seen; --k) seen = gathered[k].StoredObject() == o;
        if (seen) continue;
        const Vector3 centre = o->GetBoundCenter();
        Vector3 p = centre;
        o->GetPartPoint(p, from, centre, -1);
        const Vector3 fromP = p - from;
        const float b = D3DXVec3Dot(&fromP, &dir);
        // Only points strictly between the two ends of this step count, so something beside the
        // path but ahead of it is left for a later step.
        if (!(b > 0.0f) || !(b < length)) continue;
        const Vector3 perp = p - (from + dir * b);
        const float d = D3DXVec3Length(&perp);
        if (!(d < c->radius)) continue;
        // Closeness to the axis, 1 on it and falling to 0 at the radius: at 1.5 of 3 units it is
        // 0.5.
        const float h = 1.0f - d / c->radius;
        if (damageLeft_ > 0.0f) {
            if (!o->WeaponQuery(this, p, dir)) {
                DamageDesc damage(damageOwner_, damageLeft_ * h);
                o->ApplyDamage(&damage, Damageable::kDamageShieldAndHealth);
            }
            // The loss applies even when WeaponQuery took the hit instead of ApplyDamage. A hit at
            // half closeness with a drop of 5 turns 20 into 17.5, never below the minimum.
            damageLeft_ = std::max(c->minDamage, damageLeft_ - c->damageDrop * h);
            if (gathered[i].Get() == nullptr) continue;   // the hit destroyed it
        }
        if (pushLeft_ > 0.0f) {
            // Shifts part of the push sideways, more so toward the edge: closeness 0.5 gives 0.25,
            // so three quarters go along the ray and one quarter away from its axis.
            const float off = (1.0f - h) * 0.5f;
            Vector3 impulse = dir * ((1.0f - off) * pushLeft_);
            if (d >= kMinAxisDistance) {
                const Vector3 side = perp * (pushLeft_ * off / d);
                // The sideways part is added in the horizontal plane only; a vertical push comes
                // only from the ray's own direction.
                impulse.x += side.x;
                impulse.z += side.z;
            }
            o->ApplyImpulse(impulse, 1.0f, false);
            pushLeft_ = std::min(c->minPush, pushLeft_ - c->pushDrop);
        }
    }
    return true;
}
