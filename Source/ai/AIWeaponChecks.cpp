/*
 * Answers whether an AI unit is pointing well enough at something to fire, and whether an armed
 * building's turrets could turn to it. For units the path is a lead point from the active aimer,
 * then the cone and line test on that point, then for a hit the active weapon's engage range. The
 * target forms answer only for the target the unit's control currently holds. Nothing is kept
 * between calls except the two cone cosines.
 */
#include "Source/ai/AIWeaponChecks.h"

#include <cmath>

#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/UnitController.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/EntityBuildingArmed.h"
#include "Source/posts/EntityRemoteTerminal.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "base/SinCosTable.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {

constexpr float kHeldFireCycle = 6.0f;
constexpr float kNearSq = 50.0f * 50.0f;
constexpr float kPi = 3.14159265f;

bool Is(const GameObject* o, const char* kind) { return o != nullptr && o->IsKindOf(HashName(kind)); }

// Cosines of the aim cones (ordinary and melee), computed once.
float ConeCos(bool melee) {
    // cos 22.5 degrees is about 0.924 and cos 45 degrees about 0.707; a dot product of unit
    // vectors above the value lies inside the cone, so the larger cosine is the narrower cone.
    static const float s_cos[2] = {FastCos(kPi / 8.0f), FastCos(kPi / 4.0f)};
    return s_cos[melee ? 1 : 0];
}

float AimLineMargin(const GameObject* self) {
    if (Is(self, "EntityFlyer")) return 200.0f;
    if (Is(self, "EntityHover") || Is(self, "EntityWalker")) return 50.0f;
    return 20.0f;
}

}  // namespace

// The early exits leave `point` untouched, while a lead that ComputeLead rejects is still written
// out before false is returned, so callers must look at the result to tell them apart.
bool GetLeadAimPoint(Controllable* shooter, GameObject* target, float extraTime, Vector3* point) {
    GameObject* self = shooter != nullptr ? shooter->GetEntity() : nullptr;
    Aimer* aimer = shooter != nullptr ? shooter->GetActiveAimer() : nullptr;
    if (self == nullptr || target == nullptr || aimer == nullptr) return false;
    const Vector3 velocity = target->GetVelocity();
    Vector3 p = GetTargetAimPoint(self, target);
    if (!IsFinite(p) || !IsFinite(velocity)) return false;
    const Vector3 relative = velocity - self->GetVelocity();
    // The shift uses the target's motion relative to the shooter, but the aimer gets the target's
    // own velocity. With 0.5 s and 10 m/s of relative speed the point moves 5 m before the lead.
    if (IsFinite(relative) && std::isfinite(extraTime)) p += relative * extraTime;
    const bool ok = aimer->ComputeLead(p, velocity, &p);
    if (point != nullptr) *point = p;
    return ok;
}

bool IsAimedAt(Controllable* unit, const Vector3& point) {
    Weapon* w = unit != nullptr ? unit->GetActiveWeapon() : nullptr;
    Aimer* aimer = unit != nullptr ? unit->GetActiveAimer() : nullptr;
    GameObject* self = unit != nullptr ? unit->GetEntity() : nullptr;
    if (w == nullptr || aimer == nullptr || self == nullptr || !IsFinite(point)) return false;
    const Vector3 d = point - unit->GetAimOrigin();                                        // 1
    const Vector3 n = SafeNormalize(d);
    const Vector3 v = SafeNormalize(unit->GetAimDirection());
    const bool melee = w->IsMelee();                                                       // 2
    const float cone = ConeCos(melee);
    // Written as a negated comparison so that a NaN dot product fails too.
    if (!(D3DXVec3Dot(&v, &n) > cone)) return false;                                       // 3
    const Vector3 fire = SafeNormalize(aimer->GetAimDirection());                          // 4
    // The view can be on the point while the weapon still lags behind it; melee weapons and
    // rollgards are excused from this second cone.
    if (!(D3DXVec3Dot(&fire, &v) > cone) && !melee && !Is(self, "EntityRollgard")) return false;
    const float d2 = D3DXVec3LengthSq(&d);                                                 // 5
    // Close up, the cone alone decides; the distance from the line matters only from 50 m on.
    if (d2 < kNearSq) return true;
    Vector3 off;                                                                           // 6
    // With v of unit length, the cross product's length is the point's distance from the line of
    // view. A point 10 degrees off at 100 m lies about 17 m away and passes the 20 m margin; at
    // 200 m it is about 35 m, which only hovers, walkers and flyers may miss by.
    D3DXVec3Cross(&off, &v, &d);
    const float m = AimLineMargin(self);
    return D3DXVec3LengthSq(&off) < m * m;
}

bool IsTargetAimedAt(UnitController* unit, GameObject* target) {
    Controllable* c = unit != nullptr ? unit->GetControllable() : nullptr;
    if (c == nullptr || target == nullptr || unit->GetControl().GetTarget() != target) return false;
    Vector3 lead;
    return GetLeadAimPoint(c, target, 0.0f, &lead) && IsAimedAt(c, lead);
}

bool CanHitPoint(Controllable* unit, const Vector3& aimPoint, const Vector3& targetPoint) {
    if (!IsAimedAt(unit, aimPoint)) return false;
    const Vector3 d = targetPoint - unit->GetAimOrigin();
    const float r = GetActiveEngageRange(unit);
    // Aim is judged on the led point but range on the target's real one, so a long lead does not
    // push a target out of range.
    return D3DXVec3LengthSq(&d) < r * r;
}

bool CanHitTarget(UnitController* unit, GameObject* target) {
    Controllable* c = unit != nullptr ? unit->GetControllable() : nullptr;
    if (c == nullptr || target == nullptr || unit->GetControl().GetTarget() != target) return false;
    if (c->GetActiveAimer() == nullptr) return false;
    Vector3 lead;
    GetLeadAimPoint(c, target, 0.0f, &lead);
    return CanHitPoint(c, lead, GetTargetAimPoint(c->GetEntity(), target));
}

bool IsWithinTurretArc(const Vector3& turretPosition, float minYaw, float maxYaw, float minPitch, float maxPitch,
                       const Matrix4& building, const Vector3& point) {
    // Into the building's axes, because the slot's limits are given there and must turn with the
    // building.
    const Vector3 d = TransformNormalByInverse(point - turretPosition, building);
    const float length = D3DXVec3Length(&d);
    // A point on the turret itself has no direction, and the division below needs a length above
    // 0.
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    // Yaw is 0 along the building's z axis and grows towards x, in radians from -pi to pi: a local
    // offset of (10, 0, 10) gives about 0.785. The limits must use the same range, with the
    // minimum not above the maximum.
    const float yaw = std::atan2(d.x, d.z);
    // Rounding can carry the ratio just past 1, where asin would return NaN; hence the clamp.
    const float pitch = std::asin(std::fmax(-1.0f, std::fmin(1.0f, d.y / length)));
    return yaw >= minYaw && yaw <= maxYaw && pitch >= minPitch && pitch <= maxPitch;
}

bool CanBuildingAimAt(GameObject* object, const Vector3& point) {
    // A remote terminal answers for the object it controls.
    if (object != nullptr && object->IsKindOf(EntityRemoteTerminal::kTypeId))
        object = static_cast<EntityRemoteTerminal*>(object)->GetLinkedObject();
    if (object == nullptr || !object->IsKindOf(HashName("EntityBuildingArmed"))) return false;
    ArmedBuildingTurretSlot slot;
    for (int i = 0; i < kArmedBuildingTurretSlots; ++i)
        if (GetArmedBuildingTurretSlot(object, i, &slot) &&
            IsWithinTurretArc(slot.position, slot.minYaw, slot.maxYaw, slot.minPitch, slot.maxPitch,
                              object->GetMatrix(), point))
            return true;
    return false;
}

bool IsHeldFireWeapon(const Weapon* weapon) {
    const WeaponClass* c = weapon != nullptr ? weapon->GetBaseClass() : nullptr;
    // The kind test must come before the cast below, since shotIntervalMax is a member of cannon
    // classes.
    if (c == nullptr || !c->IsPrecision() || !c->IsKindOf(WeaponCannonClass::kTypeId)) return false;
    return static_cast<const WeaponCannonClass*>(c)->shotIntervalMax >= kHeldFireCycle;
}
