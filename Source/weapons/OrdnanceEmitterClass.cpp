/*
 * Fires ordnance that strikes at once instead of flying: CreateOrdnance finds targets near the
 * start point, damages them, draws arcs to them and returns null. With a reach, StrikeChain
 * collects candidates inside a cone and takes them as hops of falling energy or as equal shares;
 * with an area radius, StrikeArea hits those around the start point that are not blocked. Both
 * strike through StrikeTarget and report the last energy used, which CreateOrdnance may then turn
 * on the shooter. lastStrike_ records the latest shot only and is reset at the start of each one.
 */
#include "Source/weapons/OrdnanceEmitterClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/weapons/ClassValuesLocal.h"
#include "Source/weapons/EmitterCandidateHeap.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/Log.h"
#include "base/RandomGenerator.h"

namespace {

constexpr uint32_t kSoldierTypeId = HashName("EntitySoldier");
// A draw above this moves the next arc's origin to the target (from the second hop on).
constexpr float kHopOriginDraw = 0.3f;
// An intercepted arc ends this far along the way to its target.
constexpr float kInterceptedArcShare = 0.75f;

// Text that does not start with a number reads as 0, so "true" clears the flag while "2" sets it
// to 1. The key counts as taken either way.
bool ReadFlag(const char* value, uint8_t* out) {
    *out = std::atoi(value) != 0 ? 1 : 0;
    return true;
}

// The first empty entry of five takes the hash; a sixth line is ignored.
bool FillFirstEmpty(uint32_t (&entries)[OrdnanceEmitterClassData::kSoldierEffects], uint32_t hash) {
    // Filled entries are never replaced. Bones and names fill separate arrays, so they pair up by
    // the order of their own lines: first bone with first name.
    for (uint32_t& e : entries)
        if (e == 0) {
            e = hash;
            break;
        }
    return true;
}

// The centre an arc, a sight ray and an explosion aim at.
Vector3 TargetPoint(const GameObject* o) { return o->GetBoundCenter(); }

bool Alive(const GameObject* o) { return (o->GetDamageFlags() & Damageable::kFlagAlive) != 0; }

// `d` turned by up to ±spread about the world up and its own side axis.
Vector3 SpreadDirection(const Vector3& d, float spread) {
    // A zero spread returns before any draw and so leaves the shared AI random sequence where it
    // was. The angles are radians, and the rotation keeps the length of d.
    if (spread == 0.0f) return d;
    RandomGenerator& random = GetAIRandomGenerator();
    const float yaw = (random.NextFloat() * 2.0f - 1.0f) * spread;
    const float pitch = (random.NextFloat() * 2.0f - 1.0f) * spread;
    Matrix4 turn;
    D3DXMatrixRotationYawPitchRoll(&turn, yaw, pitch, 0.0f);
    Vector3 out;
    D3DXVec3TransformNormal(&out, &d, &turn);
    return out;
}

}  // namespace

// Keys handled here win over those of OrdnanceClass, which sees only what reaches the default
// case.
bool OrdnanceEmitterClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    for (int i = 0; i < kKeptValues; ++i)
        if (nameHash == kPropKeptValues[i]) return ParsePropertyFloat(value, &keptValues[i]);
    switch (nameHash) {
        case kPropSourceEffect:
        case kPropArcEffect: {
            OvEffectClass* found = FindNamedEffect(value, "ordnance", ClassNameOf(GetTypeNameHash()));
            (nameHash == kPropSourceEffect ? sourceEffect : arcEffect) = found;
            return true;
        }
        case kPropArcScale: return ParsePropertyFloat(value, &arcScale);
        case kPropArcCount: {
            // Not finite or out of 0..96: held to that range (NaN and below 0 are 0).
            float v = 0.0f;
            if (std::sscanf(value, "%f", &v) != 1) return false;
            // "3.7" becomes 3, "200" and "inf" become 96, and "nan" becomes 0.
            arcCount = std::isfinite(v) || v > 0.0f
                           ? static_cast<int32_t>(std::clamp(v, 0.0f, static_cast<float>(kMaxArcs)))
                           : 0;
            return true;
        }
        case kPropMissSpread: return ParsePropertyFloat(value, &missSpread);
        case kPropArcTexture: arcTexture = HashName(value); return true;
        case kPropMinEnergy: return ParsePropertyFloat(value, &minEnergy);
        case kPropKeptValue: return ParsePropertyFloat(value, &keptValue);
        case kPropEnergyLow: return ParsePropertyFloat(value, &energyLow);
        case kPropEnergyHigh:
            if (!ParsePropertyFloat(value, &energyHigh)) return false;
            // Keeps the template in step for readers of GetDamageTemplate. The strikes below put
            // their own energy in place of this amount.
            damage.amount = energyHigh;
            return true;
        case kPropHopRange: return ParsePropertyFloat(value, &hopRange);
        case kPropEnergyDecay: return ParsePropertyFloat(value, &energyDecay);
        case kPropPush: return ParsePropertyFloat(value, &push);
        case kPropReach: return ParsePropertyFloat(value, &reach);
        case kPropConeCos: return ParsePropertyFloat(value, &coneCos);
        case kPropMaxOffLine: return ParsePropertyFloat(value, &maxOffLine);
        // A negative count becomes 0, which keeps the chain from striking at all.
        case kPropMaxTargets: maxTargets = std::max(std::atoi(value), 0); return true;
        case kPropSplitEnergy: return ReadFlag(value, &splitEnergy);
        case kPropAreaRadius: return ParsePropertyFloat(value, &areaRadius);
        case kPropSourceEffectHash: sourceEffectHash = HashName(value); return true;
        case kPropOwnerEffectHash: ownerEffectHash = HashName(value); return true;
        case kPropSoldierEffectTime: return ParsePropertyFloat(value, &soldierEffectTime);
        case kPropSoldierEffectFlag: return ReadFlag(value, &soldierEffectFlag);
        // Bones are hashed with HashNameCrc but effect names with HashName, so the two calls are
        // not interchangeable.
        case kPropSoldierEffectBone: return FillFirstEmpty(soldierEffectBones, HashNameCrc(value));
        case kPropSoldierEffectName: return FillFirstEmpty(soldierEffectNames, HashName(value));
        case kPropSoldierEffectValue: return ParsePropertyFloat(value, &soldierEffectValue);
        case kPropTargetsFriends: return ReadFlag(value, &targetsFriends);
        case kPropTargetsEnemies: return ReadFlag(value, &targetsEnemies);
        case kPropFeedsBack: return ReadFlag(value, &feedsBack);
        case kPropHitExplosion: hitExplosion = value[0] != 0 ? FindExplosionClass(HashName(value)) : nullptr; return true;
        default: return OrdnanceClass::SetProperty(nameHash, value);
    }
}

// Unlike the base, this takes the fourth argument as the charge itself, not as a blend between
// levels, and ignores the age, so falloff and the team bonus play no part.
DamageDesc& OrdnanceEmitterClass::MakeDamageDesc(DamageDesc& out, const DamageOwner& owner, int32_t, float charge,
                                                 float) const {
    out = damage;
    out.owner = owner;
    out.amount = EnergyAt(charge);
    return out;
}

// Whatever is not an enemy falls under targetsFriends, and so does every object when there is no
// owner.
bool OrdnanceEmitterClass::Targets(const GameObject* owner, const GameObject* object) const {
    const bool hostile = owner != nullptr && owner->IsEnemyOf(object);
    return hostile ? targetsEnemies != 0 : targetsFriends != 0;
}

// Counts the arc before looking for an effect, so lastStrike_.arcs also grows for a class that
// draws nothing.
void OrdnanceEmitterClass::DrawArc(const Vector3& from, const Vector3& to) {
    ++lastStrike_.arcs;
    if (arcEffect == nullptr) return;
    const Vector3 d = to - from;
    if (OvEffectObject* e = arcEffect->CreateInstance()) e->PlaceAtPointFacing(&from, d, false);
}

// Does nothing without a positive time. The type check must come before the cast, as targets can
// be other kinds of object. Every slot is written, including those whose hashes are still 0.
void OrdnanceEmitterClass::ApplySoldierEffect(GameObject* object, const DamageOwner& owner) const {
    if (object == nullptr || soldierEffectTime <= 0.0f || !object->IsKindOf(kSoldierTypeId)) return;
    auto* soldier = static_cast<EntitySoldier*>(object);
    for (int i = 0; i < kSoldierEffects; ++i) soldier->SetBurnEffect(i, soldierEffectBones[i], soldierEffectNames[i]);
    soldier->SetDamageOverTime(soldierEffectFlag != 0, owner, soldierEffectTime, soldierEffectValue);
}

// Carries out one hit for both the chain and the area. Damage, the soldier effect and the
// explosion need positive energy; the record, impact effect, push and arc happen regardless. The
// target's centre is taken first, so the effects stay where it stood before the hit.
void OrdnanceEmitterClass::StrikeTarget(const OrdnanceDesc& desc, GameObject* target, const Vector3& origin,
                                        float energy) {
    const Vector3 point = TargetPoint(target);
    if (energy > 0.0f) {
        ApplySoldierEffect(target, desc.damageOwner);
        DamageDesc hit = damage;
        hit.owner = desc.damageOwner;
        hit.amount = energy;
        target->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
        if (hitExplosion != nullptr) {
            DamageOwner owner = desc.damageOwner;
            hitExplosion->Explode(point, owner);
        }
    }
    // Targets past kMaxStruck are still hit, just not recorded.
    if (lastStrike_.struckCount < Strike::kMaxStruck) {
        lastStrike_.struck[lastStrike_.struckCount] = target;
        lastStrike_.energies[lastStrike_.struckCount] = energy;
        ++lastStrike_.struckCount;
    }
    if (impactEffect != nullptr)
        if (OvEffectObject* e = impactEffect->CreateInstance()) e->PlaceAtPointUpright(&point, false);
    if (push > 0.0f) {
        target->ApplyBlastPush(origin, reach * 0.5f, reach * 2.0f, push, false);
    } else if (push < 0.0f) {
        // A negative push pulls: the push centre is placed beyond the target, on the line from the
        // origin, and the strength is passed as positive. With a reach of 20 it lies 22 units
        // behind the target, with radii 10 and 40. A target exactly at the origin gives no
        // direction and is left alone.
        Vector3 u = target->GetPosition() - origin;
        const float l = D3DXVec3Length(&u);
        if (l > 0.0f) {
            u *= 1.0f / l;
            target->ApplyBlastPush(target->GetPosition() + u * (reach * 1.1f), reach * 0.5f, reach * 2.0f, -push,
                                   false);
        }
    }
    DrawArc(origin, point);
}

// Gathers and filters candidates, strikes them one after another, then fills up with arcs that hit
// nothing chosen. lastEnergy is written only when a target is struck.
void OrdnanceEmitterClass::StrikeChain(const OrdnanceDesc& desc, float& lastEnergy) {
    GameObject* found[EmitterCandidateHeap::kCapacity];
    const int n = CollisionGatherInRadius(desc.position, found, reach, EmitterCandidateHeap::kCapacity, desc.owner,
                                          kCandidateMask);
    if (sourceEffect != nullptr)
        if (OvEffectObject* e = sourceEffect->CreateInstance()) e->PlaceAtPointFacing(&desc.position, desc.direction, false);
    EmitterCandidateHeap heap;
    const float reachSq = reach * reach;
    for (int i = 0; i < n; ++i) {
        GameObject* o = found[i];
        if (o == nullptr || !Alive(o) || !Targets(desc.owner, o)) continue;
        // The gather may name an owner twice.
        if (std::find(found, found + i, o) != found + i) continue;
        const Vector3 v = o->GetPosition() - desc.position;
        const float d2 = D3DXVec3LengthSq(&v);
        // Written as a negated comparison so that a NaN distance is dropped too.
        if (!(d2 < reachSq) || d2 <= 0.0f) continue;   // an object at the start point has no direction
        const float d = std::sqrt(d2);
        const Vector3 u = v * (1.0f / d);
        // A smaller cosine is a wider cone, so taking the minimum can only widen the cone for near
        // objects. The dot product is a cosine only while desc.direction has unit length.
        const float limit = d2 < kNearDistanceSq ? std::min(kNearConeCos, coneCos) : coneCos;
        if (D3DXVec3Dot(&desc.direction, &u) > limit) heap.Push(-d, o);
    }
    lastStrike_.candidates = heap.Count();

    float energy = EnergyAt(desc.charge);
    // Shares are fixed before the sight tests, so a blocked candidate's share is not passed on.
    // Energy 100 over 4 candidates gives 25 each, or 30 when energyLow is 30.
    if (splitEnergy != 0 && heap.Count() > 0) energy = std::max(energyLow, energy / static_cast<float>(heap.Count()));

    Vector3 origin = desc.position;
    int hops = 0;
    float last = 0.0f;
    GameObject* ignore[2] = {desc.owner, nullptr};
    // Without splitting, energy 100, decay 30 and minEnergy 30 allow hops at 100, 70 and 40; the
    // 10 left ends the chain.
    while (!heap.IsEmpty() && hops < maxTargets && energy >= minEnergy) {
        const EmitterCandidateHeap::Entry c = heap.Pop();
        const float d = -c.key;
        GameObject* target = c.object;
        // Both distances are measured from the start point, not between targets. With the last
        // strike at 10 and a hopRange of 6, a candidate at 15 passes and one at 17 ends the chain.
        // Breaking instead of skipping depends on candidates coming nearest first.
        if (splitEnergy == 0 && d - last > (hops > 0 ? hopRange : reach)) break;
        const Vector3 point = TargetPoint(target);
        ignore[1] = target;
        // The owner and the target are ignored, or they would block their own arc. A blocked
        // candidate is skipped without using up a hop or energy.
        if (CollisionSegmentBlocked(origin, point, ignore, 2, kBlockMask)) continue;
        Vector3 u = point - origin;
        const float length = D3DXVec3Length(&u);
        if (length > 0.0f) u *= 1.0f / length;
        // An intercepted arc does no damage and stops short: over 20 units it ends at 15. It still
        // uses a hop, and without splitting it also costs energy and can move the origin.
        if (target->WeaponQuery(nullptr, point, u)) {
            DrawArc(origin, origin + (point - origin) * kInterceptedArcShare);
        } else {
            if (splitEnergy == 0 && hops == 0) {
                // Distance of the first target from the aim line.
                const Vector3 v = target->GetPosition() - desc.position;
                Vector3 off;
                D3DXVec3Cross(&off, &v, &desc.direction);
                const float dl = D3DXVec3Length(&desc.direction);
                // The cross product's length over that of the direction is the distance from the
                // aim line. A candidate too far off is skipped without counting as a hop, so the
                // next one gets the same test.
                if (dl > 0.0f && D3DXVec3Length(&off) / dl > maxOffLine) continue;
            }
            last = d;
            StrikeTarget(desc, target, origin, energy);
            lastEnergy = energy;
        }
        if (splitEnergy == 0) {
            // The first hop moves the origin without a draw. Later, a low draw leaves it in place,
            // so the next arc branches from the same point. With splitEnergy every arc starts at
            // the shot's position.
            if (hops == 0 || GetAIRandomGenerator().NextFloat() > kHopOriginDraw) origin = point;
            energy -= energyDecay;
        }
        ++hops;
    }
    lastStrike_.hops = hops;

    if (arcEffect != nullptr) {
        // Hops count toward arcCount: with 5 arcs and 2 hops, three stray arcs are added.
        for (int i = hops; i < arcCount; ++i) {
            const Vector3 dir = SpreadDirection(desc.direction, missSpread);
            CollisionObject* hit = nullptr;
            // Only the owner is ignored here, so a stray arc can end on a target already struck.
            // The result is used as a share of reach: 0.25 of 20 ends the arc 5 units out.
            const float f = CollisionRayCast(desc.position, dir, reach, &hit, nullptr, ignore, 1, kBlockMask, false);
            DrawArc(desc.position, desc.position + dir * (reach * f));
            ++lastStrike_.missArcs;
        }
    }
}

// Strikes around the start point with no cone, hops or decay. It can hit a target the chain has
// already struck in the same shot.
void OrdnanceEmitterClass::StrikeArea(const OrdnanceDesc& desc, float& lastEnergy) {
    GameObject* found[kAreaCapacity];
    const int n = CollisionGatherInRadius(desc.position, found, areaRadius, kAreaCapacity, desc.owner, kCandidateMask);
    if (n <= 0) return;
    // Divided by everything gathered, before the tests below: 90 over 3 entries is 30 each, even
    // if one is then skipped.
    const float share = std::max(energyLow, EnergyAt(desc.charge) / static_cast<float>(n));
    GameObject* ignore[2] = {desc.owner, nullptr};
    for (int i = 0; i < n; ++i) {
        GameObject* o = found[i];
        if (o == nullptr || !Alive(o) || !Targets(desc.owner, o)) continue;
        if (std::find(found, found + i, o) != found + i) continue;
        ignore[1] = o;
        if (CollisionSegmentBlocked(desc.position, TargetPoint(o), ignore, 2, kBlockMask)) continue;
        StrikeTarget(desc, o, desc.position, share);
        lastEnergy = share;
    }
}

// The whole shot is over when this returns, so null is the normal result here and not a sign of
// failure.
Ordnance* OrdnanceEmitterClass::CreateOrdnance(const OrdnanceDesc& desc) {
    lastStrike_ = Strike();
    if (desc.weapon != nullptr) desc.weapon->MarkShotFired();
    if (sourceEffectHash != 0 && desc.owner != nullptr)
        if (OvEffectClass* c = OvEffectClass::Find(sourceEffectHash))
            if (OvEffectObject* e = c->CreateInstance()) e->AttachToObject(desc.owner);
    if (ownerEffectHash != 0 && desc.owner != nullptr)
        if (OvEffectClass* c = OvEffectClass::Find(ownerEffectHash))
            if (OvEffectObject* e = c->CreateInstance()) e->AttachToObject(desc.owner);
    float lastEnergy = 0.0f;
    // Both modes may run for one shot; if the area strikes anything, its share replaces the
    // chain's last energy.
    if (reach > 0.0f && desc.owner != nullptr) StrikeChain(desc, lastEnergy);
    if (areaRadius > 0.0f && desc.owner != nullptr && desc.owner->GetControllable() != nullptr)
        StrikeArea(desc, lastEnergy);
    SK_LOG(LOG_VERBOSE, "ordnance class \"%s\": %d candidates, %d struck, %d arcs", ClassNameOf(GetTypeNameHash()),
           lastStrike_.candidates, lastStrike_.struckCount, lastStrike_.arcs);
    GameObject* shooter = desc.owner;
    // Feedback needs at least one recorded strike and a living soldier as shooter. He takes the
    // energy of the last strike, not the sum: after hops of 100, 70 and 40 he takes 40. If that
    // energy is 0 he gets only the soldier effect.
    if (feedsBack != 0 && targetsFriends != 0 && lastStrike_.struckCount > 0 && shooter != nullptr &&
        shooter->IsKindOf(kSoldierTypeId) && Alive(shooter)) {
        ApplySoldierEffect(shooter, desc.damageOwner);
        if (lastEnergy > 0.0f) {
            DamageDesc hit = damage;
            hit.owner = desc.damageOwner;
            hit.amount = lastEnergy;
            shooter->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
        }
        lastStrike_.fedBack = true;
    }
    return nullptr;
}
