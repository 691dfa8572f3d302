/*
 * Picks the weapon an AI unit should use on a target and supplies the damage rates, ranges and
 * unlock rules behind that choice. ChooseWeapon walks the unit's slots, drops those that are
 * empty, locked, or unable to hurt the target, and compares the rest by distance band, ammunition
 * size and damage rate. The rate comes from the weapon class, whose shot damage averages a weak
 * and a difficulty-dependent charge. One shared memo keeps results for a single unit while a
 * WeaponRatingScope lives; calls for other units bypass it. The unit must therefore not move,
 * change weapons or spend ammunition during a scope that is meant to stay accurate.
 */
#include "Source/ai/AIWeaponChoice.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/OrdnanceKindClasses.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "base/NameHash.h"

namespace {

// The low end of both averages, in weapon levels and in ordnance entries; the high end is the
// unit's difficulty charge.
constexpr float kBaseCharge = 0.15f;
constexpr float kTenSeconds = 10.0f;
constexpr float kReachSeconds = 5.0f;
// Health at or above this marks a target as indestructible, which turns off the rule that any
// damage is enough.
constexpr float kInvulnerableHealth = 1e16f;
constexpr float kSlowFlyerSq = 16.0f * 16.0f;
constexpr float kSlowThrownSq = 12.0f * 12.0f;
constexpr float kStillSpeedSq = 0.5f * 0.5f;
// Floor for the mean time between shots, so an interval of 0 cannot divide by zero or yield an
// endless rate.
constexpr float kMinShotInterval = 1.0f / 30.0f;
constexpr float kAreaProbeDistance = 2.0f;
constexpr int32_t kBlastClaim = ClaimRegistry::kBlast;

constexpr uint32_t kSoldierType = HashName("EntitySoldier");
constexpr uint32_t kRollgardType = HashName("EntityRollgard");
constexpr uint32_t kAutomekType = HashName("EntityAutomek");
constexpr uint32_t kWalkerType = HashName("EntityWalker");
constexpr uint32_t kHoverType = HashName("EntityHover");
constexpr uint32_t kFlyerType = HashName("EntityFlyer");
constexpr uint32_t kBuildingType = HashName("EntityBuilding");
constexpr uint32_t kArmedBuildingType = HashName("EntityBuildingArmed");
constexpr uint32_t kTurretType = HashName("MountedTurret");
constexpr uint32_t kTrapType = HashName("EntityTrap");

bool Is(const GameObject* o, uint32_t type) { return o != nullptr && o->IsKindOf(type); }

GameObject* EntityOf(Controllable* unit) { return unit != nullptr ? unit->GetEntity() : nullptr; }

UnitController* ControllerOf(Controllable* unit) {
    return unit != nullptr ? UnitController::Cast(unit->GetController()) : nullptr;
}

// One weapon slot of a unit as the choice reads it.
struct Slot {
    Weapon* weapon = nullptr;
    const WeaponClass* cls = nullptr;
    bool ready = false;   // a class, an ammo counter and rounds left; the rest is read only then
    bool unlocked = false;
    bool preferred = false;   // more than 2 rounds at most
    float engageRange = 0.0f;
};

// The ratings a `WeaponRatingScope` keeps for its unit (`ChooseWeapon` makes one when none lives).
struct RatingMemo {
    // A rate is found again by class and damage category together, so one class can fill several
    // entries, one for each category met.
    struct Rate {
        const WeaponClass* cls;
        uint32_t category;
        float rate;
        bool byCategory;   // false: the class's rate reads more of the target, so it is not kept
    };
    // Entries are not evicted: once 16 are stored, further rates are worked out on each call until
    // the scope ends.
    static constexpr int32_t kRates = 16;
    static constexpr int32_t kSlots = 8;
    Controllable* unit = nullptr;
    float charge = 0.0f;
    bool chargeKnown = false;
    Rate rates[kRates] = {};
    int32_t rateCount = 0;
    Slot slots[kSlots] = {};
    int32_t slotCount = -1;   // not read yet
    bool viewKnown = false;
    Vector3 eye = {0.0f, 0.0f, 0.0f}, direction = {0.0f, 0.0f, 0.0f};
};
// A null `unit` means no scope lives. The other fields mean something only while it is set, so
// readers compare the unit first.
RatingMemo s_memo;

// The unit's difficulty as a charge fraction: 0 at the lowest level, 1 at the highest.
float DifficultyCharge(Controllable* unit) {
    // A null unit must not match the memo's null, which stands for no scope.
    const bool kept = unit != nullptr && unit == s_memo.unit;
    if (kept && s_memo.chargeKnown) return s_memo.charge;
    UnitController* c = ControllerOf(unit);
    // A unit without an AI controller is rated as if at full charge.
    const float charge = c != nullptr ? AIDifficulty::GetFactor(c, true) : 1.0f;
    if (kept) {
        s_memo.charge = charge;
        s_memo.chargeKnown = true;
    }
    return charge;
}

// All three axes count, the vertical one too. A speed that is not finite becomes FLT_MAX, so it
// fails each of the "slow enough" tests instead of slipping through.
float FlatSpeedSq(const GameObject* o) {
    const Vector3& v = o->GetVelocity();
    const float s = v.x * v.x + v.y * v.y + v.z * v.z;
    return std::isfinite(s) ? s : FLT_MAX;
}

// Under a scope the eye and view direction are read once and reused for each target; a unit the
// memo does not hold has its eye read afresh.
Vector3 EyeToAimPoint(Controllable* unit, GameObject* target) {
    GameObject* self = EntityOf(unit);
    if (unit == nullptr || unit != s_memo.unit) return GetTargetAimPoint(self, target) - GetEyePoint(self);
    if (!s_memo.viewKnown) {
        GetViewOf(self, &s_memo.eye, &s_memo.direction);
        s_memo.viewKnown = true;
    }
    return GetTargetAimPoint(s_memo.eye, s_memo.direction, target) - s_memo.eye;
}

// One charge entry's damage against the target: its own hit plus what its explosions do 2 m away.
void EntryDamage(const OrdnanceClass* entry, const DamageOwner& owner, GameObject* target, float* damage,
                 float* shield) {
    DamageDesc d;
    entry->MakeDamageDesc(d, owner, 0, 0.0f, 0.0f);
    const uint32_t category = target != nullptr ? target->GetDamageCategory() : 0u;
    *damage = d.amount * d.CategoryMultiplier(category);
    *shield = d.amount * d.shieldMultiplier;
    // Both explosions are added in full, weakened only by their falloff. A direct hit of 50 and
    // one blast of 100 at a factor of 0.5 give 100 when the category multipliers are 1. Shield
    // damage takes the shield multiplier instead of the category's.
    for (const ExplosionClass* e : {entry->impactExplosion, entry->expireExplosion}) {
        if (e == nullptr || target == nullptr) continue;
        const float f = ComputeAreaDamageFactor(target, kAreaProbeDistance, e->damageInnerRadius, e->damageRadius);
        *damage += f * e->damage.amount * e->damage.CategoryMultiplier(category);
        *shield += f * e->damage.amount * e->damage.shieldMultiplier;
    }
}

// The class level of a charge: from `cls` on, the next while its threshold lies below the charge.
const WeaponClass* WeaponLevelAt(const WeaponClass* cls, float charge) {
    const WeaponClass* level = cls;
    // The count bounds the walk should the levels form a loop; a level that names itself as next
    // ends it as well.
    for (int guard = 0; guard < 64; ++guard) {
        const WeaponClass* next = level->GetNextChargeLevel();
        // The comparison is strict: with thresholds 0.3 and 0.5, a charge of 0.5 stops at the 0.3
        // level. The walk also ends at the first level it cannot reach, so thresholds have to rise
        // along the chain.
        if (next == nullptr || next == level || !(next->chargeThreshold < charge)) break;
        level = next;
    }
    return level;
}

// Estimates damage per second for one weapon level, each kind by its own firing rhythm. Cannons,
// grenades and thrown melee weapons need an ordnance class and rate 0 without one; plain melee and
// remote weapons get fixed figures, so they compare with the others without a shot to measure.
float ClassRate(Controllable* unit, const WeaponClass* cls, GameObject* target) {
    const OrdnanceClass* o = cls->ordnanceClass;
    if (cls->IsKindOf(WeaponCannonClass::kTypeId)) {
        if (o == nullptr) return 0.0f;
        const auto* cannon = static_cast<const WeaponCannonClass*>(cls);
        float d = 0.0f, shield = 0.0f;
        GetShotDamage(unit, o, target, &d, &shield);
        const float n = static_cast<float>(cls->ammoData.clipSize);
        // At least 1, since it divides the clip below.
        const int32_t m = std::max(cannon->shotsPerStep, 1);
        const float t = std::max(0.5f * (cannon->shotIntervalMin + cannon->shotIntervalMax), kMinShotInterval);
        const float s = cls->reloadTime;
        // A clip of a million rounds or more, or a weapon without a reload time, is rated as
        // continuous fire.
        if (s > 0.0f && n > 0.0f && n < 1e6f) {
            // Whole steps in a clip, by integer division. With 30 rounds, 3 per step, 0.1 s
            // between steps, 2 s of reload and 10 damage a round: 300 / (10 x 0.1 + 2) = 100 per
            // second. Without the reload the line below gives 3 x 10 / 0.1 = 300.
            const float shots = static_cast<float>(static_cast<int32_t>(n) / m);
            return n * d / (shots * t + s);
        }
        return static_cast<float>(m) * d / t;
    }
    if (cls->IsKindOf(WeaponGrenadeClass::kTypeId)) {
        if (o == nullptr) return 0.0f;
        const auto* g = static_cast<const WeaponGrenadeClass*>(cls);
        float d = 0.0f, shield = 0.0f;
        GetShotDamage(unit, o, target, &d, &shield);
        float x = g->recoveryTime * g->releaseTimes[1] + cls->reloadTime;
        // A cycle without any length is taken as one second, which keeps the division defined.
        if (!(x > 0.0f)) x = 1.0f;
        return static_cast<float>(std::max(cls->ammoData.clipSize, 1)) * d / x;
    }
    // Asked before plain melee, so a class that is of both kinds is rated by its flight and not by
    // the fixed 100.
    if (cls->IsKindOf(WeaponMeleeThrowClass::kTypeId)) {
        if (o == nullptr) return 0.0f;
        float d = 0.0f, shield = 0.0f;
        GetShotDamage(unit, o, target, &d, &shield);
        const float t = GetOrdnanceTravelTime(unit, o, target);
        // One throw is spread over twice the travel time: 60 damage at 1.5 s rates 20 per second.
        // A travel time of 0 leaves the plain damage.
        return t > 0.0f ? d / (2.0f * t) : d;
    }
    if (cls->IsKindOf(WeaponMeleeClass::kTypeId)) return 100.0f;
    if (cls->IsKindOf(WeaponRemoteClass::kTypeId)) return 1000.0f;
    return 0.0f;
}

bool IsSoldierLike(const GameObject* o) { return Is(o, kSoldierType) || Is(o, kRollgardType) || Is(o, kAutomekType); }

}  // namespace

int32_t GetWeaponKindCode(const Weapon* weapon) {
    if (weapon == nullptr) return 0;
    const WeaponClass* c = weapon->GetBaseClass();
    // The other hand takes precedence over whatever animation bank the weapon has.
    if (c != nullptr && c->UsesOtherHand()) return 2;
    const int32_t bank = weapon->GetAnimationBank();
    // A missing bank is folded to -1 and shares code 3 with bank 1.
    switch (bank < 0 ? -1 : GetBaseAnimationBank(bank)) {
    case 0: return 1;
    case -1:
    case 1: return 3;
    case 2: return 6;
    case 4: return 4;
    default: return 0;
    }
}

// Solves e = u t + a t^2 / 2 for a missile that speeds up from u to vmax. FLT_MAX stands for a
// missile that cannot arrive because it has no speed; a distance that is zero, negative or NaN
// takes no time.
float GetMissileTravelTime(const OrdnanceClass* cls, float e) {
    if (cls == nullptr || !cls->IsKindOf(OrdnanceMissileClass::kTypeId)) return 0.0f;
    const auto* m = static_cast<const OrdnanceMissileClass*>(cls);
    const float vmax = m->speed;
    const float a = m->acceleration;
    if (!(e > 0.0f)) return 0.0f;
    // From this acceleration on the missile counts as flying at top speed from the start, so
    // launch speed is left out.
    if (a >= OrdnanceMissileClass::kFullSpeedAcceleration) return vmax > 0.0f ? e / vmax : FLT_MAX;
    // Without acceleration it flies at its launch speed (the top speed when that is 0).
    const float u = m->launchSpeed;
    if (!(a > 0.0f)) {
        const float v = u > 0.0f ? u : vmax;
        return v > 0.0f ? e / v : FLT_MAX;
    }
    // The time if it never reached top speed. For u = 0, a = 20, vmax = 40 and e = 100 this is
    // about 3.16 s, but the speed would then be 63, above vmax, so the split below applies.
    const float t = (std::sqrt(2.0f * a * e + u * u) - u) / a;
    if (vmax > a * t + u) return t;
    // Time to reach top speed, 40 / 20 = 2 s in that example, covering 40 m; the remaining 60 m at
    // 40 m/s take 1.5 s, for 3.5 s in all.
    const float th = (vmax - u) / a;
    return (e - (0.5f * a * th * th + th * u)) / vmax + th;
}

float GetOrdnanceTravelTime(Controllable* unit, const OrdnanceClass* cls, GameObject* target) {
    if (cls == nullptr || target == nullptr) return 0.0f;
    GameObject* self = EntityOf(unit);
    if (self == nullptr) return 0.0f;
    // Measured between the two placements in a straight line, with neither side's motion taken
    // into account.
    const Vector3 d = target->GetMatrix().Row(3) - self->GetMatrix().Row(3);
    const float distance = D3DXVec3Length(&d);
    // Missiles go first because their speed changes in flight, which the plain division at the end
    // cannot express.
    if (cls->IsKindOf(OrdnanceMissileClass::kTypeId)) return GetMissileTravelTime(cls, distance);
    const float v = cls->GetSpeed();
    // Beams and ordnance without a speed count as arriving at once.
    if (cls->IsKindOf(OrdnanceBeamClass::kTypeId) || !(v > 0.0f)) return 0.0f;
    return distance / v;
}

void GetShotDamage(Controllable* unit, const OrdnanceClass* cls, GameObject* target, float* damage,
                   float* shieldDamage) {
    float d = 0.0f, s = 0.0f;
    if (cls != nullptr) {
        GameObject* self = EntityOf(unit);
        const DamageOwner owner(unit != nullptr ? unit->GetCharacter() : nullptr, self,
                                self != nullptr ? self->GetTeam() : 0, nullptr, nullptr);
        const float second = ControllerOf(unit) != nullptr ? DifficultyCharge(unit) : 1.0f;
        const OrdnanceClass* a = cls->ChooseChargeLevel(kBaseCharge, nullptr);
        const OrdnanceClass* b = cls->ChooseChargeLevel(second, nullptr);
        EntryDamage(a, owner, target, &d, &s);
        // When both charges lead to the same entry its damage stands as it is. Otherwise the two
        // are averaged: 20 at the low charge and 60 at the high one give 40.
        if (b != a) {
            float d2 = 0.0f, s2 = 0.0f;
            EntryDamage(b, owner, target, &d2, &s2);
            d = 0.5f * (d + d2);
            s = 0.5f * (s + s2);
        }
    }
    // Either output may be null. Without an ordnance class both receive 0.
    if (damage != nullptr) *damage = d;
    if (shieldDamage != nullptr) *shieldDamage = s;
}

namespace {

// A class level's rate reads the target only through its damage category: a cannon's or a grenade's whose
// shot entries make no explosion, and every other kind's but a thrown melee weapon's (its travel time).
bool RateReadsOnlyCategory(Controllable* unit, const WeaponClass* cls) {
    if (cls->IsKindOf(WeaponCannonClass::kTypeId) || cls->IsKindOf(WeaponGrenadeClass::kTypeId)) {
        const OrdnanceClass* o = cls->ordnanceClass;
        if (o == nullptr) return true;
        const float second = ControllerOf(unit) != nullptr ? DifficultyCharge(unit) : 1.0f;
        // The same two entries GetShotDamage averages; a change to its charges has to be made here
        // as well, or rates would be kept that depend on the target itself.
        const OrdnanceClass* entries[2] = {o->ChooseChargeLevel(kBaseCharge, nullptr),
                                           o->ChooseChargeLevel(second, nullptr)};
        // The blast factor is computed from the target object, so two targets of one category can
        // differ as soon as an explosion is involved.
        for (const OrdnanceClass* e : entries)
            if (e->impactExplosion != nullptr || e->expireExplosion != nullptr) return false;
        return true;
    }
    return !cls->IsKindOf(WeaponMeleeThrowClass::kTypeId);
}

}  // namespace

// Only the outermost scope takes the memo. A nested scope for the same unit shares what is kept,
// and one for another unit has no effect, leaving that unit's ratings to be computed each time.
WeaponRatingScope::WeaponRatingScope(Controllable* unit) {
    if (unit == nullptr || s_memo.unit != nullptr) return;
    owner_ = true;
    s_memo.unit = unit;   // nothing kept yet
    s_memo.chargeKnown = false;
    s_memo.viewKnown = false;
    s_memo.rateCount = 0;
    s_memo.slotCount = -1;
}

WeaponRatingScope::~WeaponRatingScope() {
    // Clearing the unit is enough, as the next owner resets the known flags and counts. A scope
    // that does not own the memo must leave it, since the outer one is still in use.
    if (owner_) s_memo.unit = nullptr;
}

// The mean of two weapon levels, at the low charge and at the unit's difficulty: 40 and 80 give
// 60. Within a scope the result is reused for targets of the same damage category, provided the
// class's rate depends on nothing else about them.
float GetWeaponDamageRate(Controllable* unit, const WeaponClass* cls, GameObject* target) {
    if (cls == nullptr) return 0.0f;
    const bool kept = unit != nullptr && unit == s_memo.unit && target != nullptr;
    const uint32_t category = kept ? target->GetDamageCategory() : 0u;
    // What the memo says of this class: not met yet, rate fixed by category, or dependent on the
    // target and so computed each time.
    enum { kNew, kByCategory, kNotKept } known = kNew;
    for (int32_t i = 0; kept && i < s_memo.rateCount; ++i) {
        const RatingMemo::Rate& m = s_memo.rates[i];
        if (m.cls != cls) continue;
        if (!m.byCategory) {
            known = kNotKept;
            break;
        }
        // The class may be known from another category; the search goes on, and if this category
        // is absent a further entry is added without repeating the dependency test.
        known = kByCategory;
        if (m.category == category) return m.rate;
    }
    const WeaponClass* base = WeaponLevelAt(cls, kBaseCharge);
    const WeaponClass* high = WeaponLevelAt(cls, DifficultyCharge(unit));
    const float r = ClassRate(unit, base, target);
    const float rate = high != base ? 0.5f * (r + ClassRate(unit, high, target)) : r;
    // An entry is written for a target-dependent class too. Its rate is not handed out again, but
    // the entry spares later calls the test.
    if (kept && known != kNotKept && s_memo.rateCount < RatingMemo::kRates) {
        const bool byCategory = known == kByCategory || (RateReadsOnlyCategory(unit, base) &&
                                                         (high == base || RateReadsOnlyCategory(unit, high)));
        s_memo.rates[s_memo.rateCount++] = RatingMemo::Rate{cls, category, rate, byCategory};
    }
    return rate;
}

bool IsStationaryTarget(GameObject* target) {
    if (target == nullptr) return false;
    const Controllable* c = target->GetControllable();
    // The target needs a controller, so an object that merely cannot move, such as one without a
    // Controllable, is not called stationary.
    return c != nullptr && c->GetController() != nullptr && FlatSpeedSq(target) < kStillSpeedSq;
}

// Decides whether this weapon is worth using on the target. `weapon` may be null, which skips the
// overheating test. `damageRate` is set to 0 first and receives the rate only when the answer is
// true.
bool CanWeaponHurtTarget(Controllable* unit, Weapon* weapon, const WeaponClass* cls, GameObject* target,
                         float* damageRate) {
    if (damageRate != nullptr) *damageRate = 0.0f;
    GameObject* self = EntityOf(unit);
    if (cls == nullptr || target == nullptr || self == nullptr) return false;
    const OrdnanceClass* o = cls->ordnanceClass;
    if (o == nullptr) {                                                                    // 1
        // Remote and melee weapons without ordnance are settled here, ahead of the overheating,
        // trap and category tests, which therefore do not apply to them.
        float r = 0.0f;
        if (cls->IsKindOf(WeaponRemoteClass::kTypeId)) {
            r = 1000.0f;   // the controlled class is no flyer: none is built
        } else if (cls->IsKindOf(WeaponMeleeClass::kTypeId) &&
                   (Is(target, kSoldierType) || Is(target, kRollgardType) || Is(target, kWalkerType) ||
                    Is(target, kHoverType) || Is(target, kArmedBuildingType))) {
            r = 1000.0f;
        }
        if (r > 0.0f) {
            if (damageRate != nullptr) *damageRate = r;
            return true;
        }
    }
    if ((weapon != nullptr && weapon->IsOverheated()) || Is(target, kTrapType)) return false;   // 2
    const uint32_t category = target->GetDamageCategory();                                      // 3
    // A class that does not lock the target's category gets two exceptions: a rollgard when the
    // class locks category 3, and a standing soldier when the shooter is a soldier.
    if (!cls->LocksCategory(category)) {
        const bool rollgard = Is(target, kRollgardType) && cls->LocksCategory(3);
        const bool stillSoldier = Is(self, kSoldierType) && Is(target, kSoldierType) && IsStationaryTarget(target);
        if (!rollgard && !stillSoldier) return false;
    }
    if (o == nullptr) return false;                                                      // 4
    const float r = GetWeaponDamageRate(unit, cls, target);
    const float half = 0.5f * target->GetMaxHealth();
    // Ten seconds of fire must take more than half the maximum health: 1000 health needs a rate
    // above 50.
    bool ok = kTenSeconds * r > half;
    // Hovers, walkers, armed buildings and turrets settle for any damage at all, provided the
    // target is not indestructible.
    if (!ok && r > 0.0f && target->GetHealth() < kInvulnerableHealth &&                  // 5
        (Is(self, kHoverType) || Is(self, kWalkerType) || Is(self, kArmedBuildingType) ||
         Is(self, kTurretType)))
        ok = true;
    if (!ok) {                                                                           // 6
        const float speedSq = FlatSpeedSq(target);
        bool solid = Is(target, kHoverType) || Is(target, kWalkerType) ||
                     ((target->GetFlagWord() & 1u) != 0 && Is(target, kBuildingType));
        // This replaces the value above, so for a flyer only its speed decides: below 16 m/s it
        // counts as solid.
        if (Is(target, kFlyerType)) solid = speedSq < kSlowFlyerSq;   // no flight state is built
        if (solid && r > 0.0f) {
            // Grenades and sticky ordnance need a target slower than 12 m/s; any other ordnance
            // has to be one of the four kinds listed below.
            if (o->IsKindOf(OrdnanceGrenadeClass::kTypeId) || o->IsKindOf(OrdnanceStickyClass::kTypeId))
                ok = speedSq < kSlowThrownSq;
            else
                ok = o->IsKindOf(OrdnanceBeamClass::kTypeId) || o->IsKindOf(OrdnanceHaywireClass::kTypeId) ||
                     o->IsKindOf(OrdnanceMissileClass::kTypeId) || o->IsKindOf(OrdnanceShellClass::kTypeId);
        }
    }
    if (ok && damageRate != nullptr) *damageRate = r;
    return ok;
}

// The unit's range factor stretches the AI range, but not past what the ordnance can fly, unless
// the AI range itself is longer. With an AI range of 100 and a factor of 1.5, ordnance reaching
// 200 gives 150, one reaching 120 gives 120, and one reaching 80 gives 100.
float GetEngageRange(Controllable* unit, const WeaponClass* cls) {
    if (cls == nullptr) return 0.0f;
    float r = cls->aiMaxRange;
    if ((cls->classFlags & WeaponClassData::kAiRangeDoubles) != 0 && !IsSoldierLike(EntityOf(unit))) r *= 2.0f;
    const float scale = unit != nullptr ? unit->GetAIRangeFactor() : 1.0f;
    const float d = scale * r;
    const float c = cls->ordnanceClass != nullptr ? cls->ordnanceClass->GetRange() : 0.0f;
    return d <= c ? d : std::max(c, r);
}

// Engage range plus what the unit could cover in 5 s at top speed: a range of 100 at 10 m/s gives
// 150. A negative or non-finite speed adds nothing.
float GetEngageReach(Controllable* unit, const WeaponClass* cls) {
    if (cls == nullptr) return 0.0f;
    GameObject* self = EntityOf(unit);
    const float speed = self != nullptr ? self->GetMaxSpeed() : 0.0f;
    return GetEngageRange(unit, cls) + kReachSeconds * (std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f);
}

// The longest reach over all slots, whether or not they are loaded or unlocked.
float GetMaxEngageReach(Controllable* unit) {
    if (unit == nullptr) return 0.0f;
    float best = 0.0f;
    const int32_t count = unit->GetWeaponCount();
    for (int32_t i = 0; i < count; ++i) {
        Weapon* w = unit->GetWeapon(i);
        const WeaponClass* first = w != nullptr ? w->GetBaseClass() : nullptr;
        const WeaponClass* c = first;
        for (int guard = 0; c != nullptr && guard < 64; ++guard) {
            const WeaponClass* next = c->GetNextChargeLevel();
            const bool last = next == nullptr || next == c;
            // The final level of a chain is left out unless it is also the first: A, B, C measures
            // A and B, and a lone A measures A.
            if (!last || c == first) best = std::max(best, GetEngageReach(unit, c));
            if (last) break;
            c = next;
        }
    }
    return best;
}

namespace {
// Yields null for a unit without an active weapon, which the range getters below turn into 0.
const WeaponClass* ActiveClass(Controllable* unit) {
    Weapon* w = unit != nullptr ? unit->GetActiveWeapon() : nullptr;
    return w != nullptr ? w->GetBaseClass() : nullptr;
}
}  // namespace

float GetActiveIdealRange(Controllable* unit) {
    const WeaponClass* c = ActiveClass(unit);
    return c != nullptr ? c->aiOptimalRange : 0.0f;
}
float GetActiveEngageRange(Controllable* unit) { return GetEngageRange(unit, ActiveClass(unit)); }
float GetActiveMinRange(Controllable* unit) {
    const WeaponClass* c = ActiveClass(unit);
    return c != nullptr ? c->aiMinRange : 0.0f;
}
float GetActiveEngageReach(Controllable* unit) { return GetEngageReach(unit, ActiveClass(unit)); }
bool IsUnarmed(Controllable* unit) { return unit == nullptr || unit->GetActiveWeapon() == nullptr; }

bool IsWeaponUnlocked(Controllable* unit, const Weapon* weapon) {
    if (weapon == nullptr) return false;
    const int32_t needed = weapon->GetRequiredAward(), replacing = weapon->GetReplacingAward();
    Character* ch = unit != nullptr ? unit->GetCharacter() : nullptr;
    CharacterAwards* awards = ch != nullptr ? ch->GetAwards() : nullptr;
    // A weapon without a required award is open to anyone, and so is each weapon for a unit whose
    // character has no awards to check.
    return needed < 0 || awards == nullptr || CharacterAwards::AllowsWeapon(awards, needed, replacing);
}

// Limits how many of a team send grenades or missiles at one target. Other ordnance passes without
// a claim. A true answer for a blast weapon also records the claim, so this is no mere query.
bool ClaimBlastTarget(Controllable* unit, const WeaponClass* cls, GameObject* target) {
    const OrdnanceClass* o = cls != nullptr ? cls->ordnanceClass : nullptr;
    if (o == nullptr ||
        !(o->IsKindOf(OrdnanceGrenadeClass::kTypeId) || o->IsKindOf(OrdnanceMissileClass::kTypeId)))
        return true;
    GameObject* self = EntityOf(unit);
    if (self == nullptr || target == nullptr) return false;
    // A unit that already holds a claim passes even when no place is free; otherwise its own claim
    // would shut it out.
    if (!ClaimRegistry::Has(self, target, kBlastClaim) &&
        ClaimRegistry::FreePlaces(target, self->GetTeam(), kBlastClaim) <= 0)
        return false;
    ClaimRegistry::Claim(self, target, kBlastClaim);
    return true;
}

// Adjusts the ranking's verdict for a soldier's grenades and returns it unchanged for anything
// else. A moving soldier is refused, while a stationary target or a rollgard is decided by a roll
// that can overrule `chosen` either way.
bool WantsGrenade(Controllable* unit, const WeaponClass* cls, GameObject* target, bool chosen) {
    GameObject* self = EntityOf(unit);
    if (cls == nullptr || !cls->IsKindOf(WeaponGrenadeClass::kTypeId) || !Is(self, kSoldierType)) return chosen;
    if (Is(target, kSoldierType)) chosen = false;
    if (IsStationaryTarget(target) || Is(target, kRollgardType)) {
        UnitController* c = ControllerOf(unit);
        const int32_t p = c != nullptr ? c->GetRandomNumber() : 0;
        const int32_t w = static_cast<int32_t>(100.0f * DifficultyCharge(unit));
        const int32_t tenths = static_cast<int32_t>(10.0f * GetMissionTime());
        // The unit's number plus mission time in tenths picks a value from 0 to 99 that steps on
        // every 0.1 s; the extra + 100 handles a negative remainder. For number 250 at 12.34 s it
        // is (250 + 123) % 100 = 73, so a charge of 0.8 (w = 80) throws and 0.3 does not.
        chosen = w >= ((p + tenths) % 100 + 100) % 100;
    }
    return chosen;
}

namespace {

Slot ReadSlot(Controllable* unit, int32_t i) {
    Slot s;
    s.weapon = unit->GetWeapon(i);
    s.cls = s.weapon != nullptr ? s.weapon->GetBaseClass() : nullptr;
    const AmmoCounter* ammo = s.weapon != nullptr ? s.weapon->GetAmmoCounter() : nullptr;
    s.ready = s.cls != nullptr && ammo != nullptr && ammo->GetRounds() > 0;
    // The rest keeps its defaults, so callers must test `ready` before reading it.
    if (!s.ready) return s;
    s.unlocked = IsWeaponUnlocked(unit, s.weapon);
    s.preferred = ammo->GetMaxRounds() > 2;
    s.engageRange = GetEngageRange(unit, s.cls);
    return s;
}

}  // namespace

// Returns whether a slot was chosen. A weapon whose band holds the target beats one that would
// need the unit to move. With `considerFiring` the call also acts: it claims blast targets and
// switches the unit's weapon.
bool ChooseWeapon(Controllable* unit, GameObject* target, bool considerFiring, int32_t* kindCode, bool* inBand,
                  bool* inIdealBand, bool allowFar) {
    int32_t kind = 6;
    bool band = false, ideal = false;
    int32_t chosen = -1;
    GameObject* self = EntityOf(unit);
    if (self != nullptr && target != nullptr) {
        // Under a scope that lives on, the unit's slots are read once for all its targets.
        const bool keepSlots = unit == s_memo.unit;
        const WeaponRatingScope ratings(unit);
        const Vector3 d = EyeToAimPoint(unit, target);
        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        bool chosenPreferred = false, chosenInBand = false;
        float best = -1.0f;
        const int32_t count = unit->GetWeaponCount();
        const bool table = keepSlots && count <= RatingMemo::kSlots;
        // The count is -1 after a scope starts, so the first call fills the table; a changed
        // number of weapons fills it again.
        if (table && s_memo.slotCount != count) {
            for (int32_t i = 0; i < count; ++i) s_memo.slots[i] = ReadSlot(unit, i);
            s_memo.slotCount = count;
        }
        for (int32_t i = 0; i < count; ++i) {
            const Slot slot = table ? s_memo.slots[i] : ReadSlot(unit, i);
            if (!slot.ready) continue;
            Weapon* w = slot.weapon;
            const WeaponClass* c = slot.cls;
            if (considerFiring) {
                const int32_t state = w->GetWeaponState();
                // A weapon that cannot fire now is passed over only when firing is considered;
                // otherwise it still competes.
                if (state == Weapon::kStateReloading || state == Weapon::kStateOverheated) continue;
                if (!ClaimBlastTarget(unit, c, target)) continue;
            }
            float r = 0.0f;
            if (!slot.unlocked || !CanWeaponHurtTarget(unit, w, c, target, &r)) continue;
            const bool preferred = slot.preferred;
            // On equal rates a random number decides, so the earlier slot does not win each tie.
            // `best` starts below 0, which lets even a rate of 0 win the first comparison.
            const bool better = r > best || (r == best && AIRandomInt(0, 2) != 0);
            const float lo = c->aiMinRange, hi = slot.engageRange;
            if (d2 > lo * lo && d2 < hi * hi) {
                // The first weapon in band replaces any fallback. After that, one that can hold
                // more than 2 rounds outranks one that cannot, whatever the rates: a rifle at 50
                // displaces a 2-round launcher at 300. Rates decide between weapons of equal
                // standing.
                bool take = !chosenInBand || (!chosenPreferred && (preferred || better)) ||
                            (chosenPreferred && preferred && better);
                take = WantsGrenade(unit, c, target, take);
                if (!take) continue;
                chosen = i;
                chosenInBand = true;
                chosenPreferred = preferred;
                best = r;
                band = true;
                // The ideal band runs from halfway between minimum and optimum to halfway between
                // optimum and engage range: 10, 50 and 150 give 30 to 100 m.
                const float a = 0.5f * (lo + c->aiOptimalRange), b = 0.5f * (c->aiOptimalRange + hi);
                ideal = d2 >= a * a && d2 <= b * b;
            } else if (!chosenInBand) {
                // Outside the band, too near or too far, a weapon serves as a fallback until one
                // in band turns up. It must be able to reach the target within its engage reach
                // unless `allowFar` lifts that limit.
                const float reach = GetEngageReach(unit, c);
                if (!(allowFar || d2 < reach * reach)) continue;
                if (chosen >= 0 && !((!chosenPreferred && (preferred || better)) || (chosenPreferred && preferred && better)))
                    continue;
                chosen = i;
                chosenPreferred = preferred;
                best = r;
            }
        }
        if (chosen >= 0) {
            Weapon* w = unit->GetWeapon(chosen);
            kind = GetWeaponKindCode(w);
            // The switch goes through the AI controller, so a unit without one keeps its weapon
            // although a choice is reported.
            if (considerFiring && w != unit->GetActiveWeapon())
                if (UnitController* uc = ControllerOf(unit)) uc->GetControl().SelectWeapon(chosen);
        }
    }
    // The outputs are filled in on failure too, with kind code 6 and both bands false when nothing
    // was chosen.
    if (kindCode != nullptr) *kindCode = kind;
    if (inBand != nullptr) *inBand = band;
    if (inIdealBand != nullptr) *inIdealBand = ideal;
    return chosen >= 0;
}

bool IsUrbanEnvironment() { return GetAIMissionSettings().denseEnvironment; }
