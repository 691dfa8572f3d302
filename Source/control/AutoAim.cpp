/*
 * Chooses what one weapon channel aims at. The held lock is tested first; unless a lock cone keeps
 * it, nearby objects are scored with the same formula, and the lowest score with a clear line
 * wins. A fallback is picked alongside from a fixed slope without a line test. The weapon receives
 * the lock and the controllable the aim, and the two can differ. Range and line queries go through
 * two replaceable function pointers shared by all calls.
 */
#include "Source/control/AutoAim.h"

#include "Source/collision/CollisionQueries.h"
#include "Source/net/NetControllerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr uint32_t kItemClass = 1;
constexpr uint32_t kTrapType = HashName("EntityTrap");
constexpr uint32_t kMineType = HashName("EntityMine");

AutoAim::Gather s_gather = &CollisionGatherInRadius;
AutoAim::SegmentBlocked s_blocked = &CollisionSegmentBlocked;

// The damage category is a bit number, so a mask of 0x6 accepts categories 1 and 2. The shift
// binds tighter than the and.
bool KindInMask(uint32_t mask, const GameObject* object) { return (mask >> object->GetDamageCategory() & 1u) != 0; }

// Alive, or kind 5, or an armed kind 6 (flag-word bit 3).
bool IsValidTarget(const GameObject* object) {
    if ((object->GetDamageFlags() & Damageable::kFlagAlive) != 0) return true;
    const int32_t kind = object->GetObjectKind();
    return kind == 5 || (kind == 6 && (object->GetFlagWord() & 8u) != 0);
}

bool IsCloakedEnemy(const GameObject* self, const GameObject* object) {
    return GetVisibilityByte(object) > 0 && self->GetTeamRelation(object) < 0;
}

// The hit part along the aim ray, and whether the line from the origin to a
// point the target's radius in front of that part's point is clear.
bool ClearLine(GameObject* self, GameObject* target, const Vector3& origin, const Vector3& direction, float range,
               float radius, int32_t* part) {
    const Vector3 end = origin + direction * range;
    *part = target->IntersectSegment(origin, end);
    Vector3 point;
    target->GetPartPoint(point, origin, end, *part);
    Vector3 toward = point - origin;
    const float length = D3DXVec3Length(&toward);
    // Stopping short by the radius keeps the line test out of the target's own volume: a point 10
    // away with radius 2 is tested only up to 8. From inside the radius the full point is used.
    if (length > radius && length > 1e-6f) point -= toward * (radius / length);
    GameObject* ignore[2] = {self, target};
    return !s_blocked(origin, point, ignore, 2, 0);
}

}  // namespace

// Needs a unit direction, since r is the depth along it and p the squared distance from the ray.
// With the target 10 ahead and 1 aside, radius 0.5 and slope 0.25, reach is 3, p is 1 and the
// score is 1 * 16 + 10 = 26, so being off the ray costs far more than being distant.
float AimScore(const Vector3& origin, const Vector3& direction, float radius, const Vector3& target, float slope,
               float range) {
    const Vector3 to = target - origin;
    const float r = D3DXVec3Dot(&direction, &to);
    // Written as a negated comparison so that a NaN depth is rejected along with targets behind
    // the origin.
    if (!(r >= 0.0f) || r > range + radius) return -1.0f;
    // Rounding can take the difference slightly below zero for a target on the ray, hence the
    // clamp.
    const float p = std::max(D3DXVec3LengthSq(&to) - r * r, 0.0f);
    const float reach = r * slope + radius;
    if (p > reach * reach) return -1.0f;
    return p * 16.0f + r;
}

void GetAimTargetPoint(const GameObject* object, Vector3* point, float* radius) {
    if (object->GetObjectKind() == 6 && object->IsKindOf(kTrapType)) {
        *point = object->GetBoundCenter();
        *radius = object->GetBoundRadius();
        return;
    }
    const GeometryBounds bounds = GetGeometryBounds(object->GetGeometry());
    const Vector3 c = (bounds.minimum + bounds.maximum) * 0.5f;
    const Matrix4& m = object->GetCurrentMatrix();
    *point = m.Row(0) * c.x + m.Row(1) * c.y + m.Row(2) * c.z + m.Row(3);
    const Vector3 diagonal = bounds.maximum - bounds.minimum;
    *radius = 0.5f * D3DXVec3Length(&diagonal);
}

uint8_t GetVisibilityByte(const GameObject* object) {
    // Bare owners answer the soldier's type id without being one: ask the type itself.
    const auto* soldier = dynamic_cast<const EntitySoldier*>(object);
    return soldier != nullptr ? soldier->GetCloakByte() : 0;
}

void AutoAim::SetQueries(Gather gather, SegmentBlocked blocked) {
    s_gather = gather != nullptr ? gather : &CollisionGatherInRadius;
    s_blocked = blocked != nullptr ? blocked : &CollisionSegmentBlocked;
}

void AutoAim::Run(Controllable* c, int channel, bool fireDown, bool isPlayer) {
    GameObject* self = c != nullptr ? c->GetEntity() : nullptr;
    if (self == nullptr) return;
    const int32_t index = c->GetWeaponIndex(channel);
    Weapon* weapon = index >= 0 ? c->GetWeapon(index) : nullptr;
    const WeaponClass* cls = weapon != nullptr ? weapon->GetClass() : nullptr;
    if (cls == nullptr) return;
    const Vector3 origin = c->GetAimOrigin();
    Vector3 direction = c->GetAimDirection();
    // Leaving here keeps the weapon's lock and the channel's last aim as they were. A NaN
    // direction passes the length comparison, so the finite test has to catch it.
    if (D3DXVec3LengthSq(&direction) < 1e-12f || !std::isfinite(direction.x + direction.y + direction.z)) return;
    D3DXVec3Normalize(&direction, &direction);
    const float range = cls->aimRange;

    // 1. The locked target, unless it is a cloaked enemy soldier.
    GameObject* current = weapon->GetLockedTarget();
    int32_t part = weapon->GetLockedTargetPart();
    // Taken before the cloak test on purpose of the search below: a lock dropped for cloaking or
    // for leaving the cone still leaves this true, which limits the search to candidates that meet
    // the lock masks.
    bool keepLock = current != nullptr;
    if (current != nullptr && IsCloakedEnemy(self, current)) current = nullptr;

    // 4. Hold it while it stays in the cone, valid and in sight.
    float bestA = FLT_MAX;
    bool locked = false;
    if (current != nullptr) {
        // With a lock cone the held target skips both the line test and the whole search; without
        // one it must be in sight and compete with the other candidates.
        locked = cls->lockCone > 0.0f;
        const float slope = (locked ? cls->lockCone : cls->aimCone) + (fireDown ? kFireConeBonus : 0.0f);
        Vector3 point;
        float radius;
        GetAimTargetPoint(current, &point, &radius);
        const float score = AimScore(origin, direction, radius, point, slope, range);
        bool stays = score >= 0.0f && IsValidTarget(current) && self->CanAffect(current);
        if (stays && !locked) stays = ClearLine(self, current, origin, direction, range, radius, &part);
        if (!stays) {
            current = nullptr;
            part = -1;
            locked = false;
        } else {
            const Vector3 gap = point - origin;
            // A target that stays may still lose the weapon lock, by relation, kind or distance,
            // while remaining the aim target.
            keepLock = cls->LocksRelation(self->GetTeamRelation(current)) &&
                       KindInMask(cls->trackKindMask, current) && D3DXVec3Length(&gap) <= radius + cls->lockRange;
            // Candidates must score strictly lower than the held target to replace it, so a tie
            // keeps the current one.
            bestA = score;
        }
    }

    // 5. Search the objects in range.
    GameObject* fallback = nullptr;
    if (!locked) {
        const Character* character = c->GetCharacter();
        const Controllable* seat = character != nullptr ? character->GetVehicle() : nullptr;
        const GameObject* vehicle = seat != nullptr ? seat->GetEntity() : nullptr;
        GameObject* found[kMaxCandidates];
        // The sphere is centred half the range ahead but has the full range as radius. For range
        // 100 it spans from 50 behind the origin to 150 ahead, and AimScore discards the excess.
        const int n = s_gather(origin + direction * (range * 0.5f), found, range, kMaxCandidates, self, 0);
        float bestB = FLT_MAX;
        for (int i = 0; i < n && i < kMaxCandidates; ++i) {
            GameObject* o = found[i];
            if (o == nullptr || o == self || o == vehicle) continue;
            if ((o->GetCollisionClass() & kItemClass) != 0 && !o->IsKindOf(kMineType)) continue;
            if (!IsValidTarget(o) || !self->CanAffect(o)) continue;
            if (isPlayer) {
                const GameObjectClass* oc = o->GetObjectClass();
                if (oc != nullptr && (oc->classFlags & GameObjectClass::kClassFlagBit4) != 0) continue;
            }
            if (IsCloakedEnemy(self, o)) continue;
            const int relation = self->GetTeamRelation(o);
            const bool inMasks = cls->LocksRelation(relation) && KindInMask(cls->trackKindMask, o);
            if (keepLock && !inMasks) continue;
            Vector3 point;
            float radius;
            GetAimTargetPoint(o, &point, &radius);
            const float a = AimScore(origin, direction, radius, point, cls->aimCone, range);
            // The fallback ignores the weapon's own cone and is not tested for sight, so it can be
            // an object behind cover.
            const float b = AimScore(origin, direction, radius, point, kFallbackSlope, range);
            if (b >= 0.0f && b < bestB) {
                bestB = b;
                fallback = o;
            }
            int32_t hitPart = -1;
            // The line test comes last because it runs geometry queries; only candidates that
            // would beat the best score reach it. The separate hitPart keeps a blocked candidate
            // from overwriting the best target's part.
            if (a >= 0.0f && a < bestA && ClearLine(self, o, origin, direction, range, radius, &hitPart)) {
                bestA = a;
                current = o;
                part = hitPart;
                const Vector3 gap = point - origin;
                // Each new best decides the lock anew, and the result also governs whether later
                // candidates outside the masks are skipped.
                keepLock = inMasks && D3DXVec3Length(&gap) <= radius + cls->lockRange;
            }
        }
    }

    // 6. Results.
    weapon->SetLockedTarget(keepLock ? current : nullptr, keepLock ? part : -1);
    // Valid targets of kind 5 or 6 need not be alive, so a target without health can be locked and
    // yet not be handed on as the aim.
    GameObject* aim = current != nullptr && current->GetHealth() > 0.0f ? current : nullptr;
    if (aim != nullptr) RememberRecentTarget(c->GetPlayerIndex(), aim);
    c->SetAutoAim(channel, aim, fallback, aim != nullptr ? self->GetTeamRelation(aim) : 0);
}
