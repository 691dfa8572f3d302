/*
 * Finds an object that the unit's tools can serve, claims it, and then approaches and serves it
 * step by step. TryStart turns the carried weapons into two category masks, filters nearby objects
 * through Serves, and fixes the target, its category and the fire mode. Update relies on those
 * choices: SelectTool looks for a weapon that fits category_ and secondary_, and StillNeeds tests
 * the same kind of need. checkTime_ has two roles, since kCheckOff means that no serving period is
 * running and any other value is the start of the current progress interval.
 */
#include "Source/ai/RepairHelper.h"

#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponDispenser.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kSoldier = HashName("EntitySoldier");
constexpr uint32_t kNotHostile = 6;   // neutral and friendly relations
constexpr int32_t kCategoryAlways1 = 5, kCategoryAlways2 = 6;
constexpr int32_t kChatterStart = 16, kChatterDone = 17, kChatterDispense = 18;
constexpr float kCloseSq = 25.0f;
constexpr float kTooCloseSq = 1.0f;
constexpr float kApproachArrival = 1.6f;
constexpr float kFaceBeyondRadius = 8.0f;

int32_t CategoryOf(const GameObject* o) { return static_cast<int32_t>(o->GetDamageCategory()); }

// A weapon without an ammunition counter counts as loaded. A null weapon does too, so callers test
// for null first.
bool HasRounds(Weapon* w) {
    const AmmoCounter* a = w != nullptr ? w->GetAmmoCounter() : nullptr;
    return a == nullptr || a->GetRounds() > 0;
}

// Categories 5 and 6 need health even at full health. For them StillNeeds stays true in health
// mode, and the repair ends through the progress check or the loss of the target or tool.
bool NeedsHealth(const GameObject* o) {
    const int32_t c = CategoryOf(o);
    return c == kCategoryAlways1 || c == kCategoryAlways2 || o->GetHealth() < o->GetMaxHealth();
}

bool MissesRounds(Controllable* c) {
    if (c == nullptr) return false;
    for (int32_t i = 0; i < c->GetWeaponCount(); ++i) {
        Weapon* w = c->GetWeapon(i);
        const AmmoCounter* a = w != nullptr ? w->GetAmmoCounter() : nullptr;
        // One missing round is tolerated: with a maximum of 30, 29 rounds are enough and 28 count
        // as missing.
        if (a != nullptr && a->GetMaxRounds() - 1 > a->GetRounds()) return true;
    }
    return false;
}

Vector3 PositionOf(const GameObject* o) { return o->GetMatrix().Row(3); }

float SpeedSq(const GameObject* o) {
    const Vector3& v = o->GetVelocity();
    return D3DXVec3Dot(&v, &v);
}

bool IsPlayerHeld(GameObject* o) {
    const Controllable* c = o->GetControllable();
    return c != nullptr && c->GetPlayerIndex() >= 0;
}

}  // namespace

float RepairHelper::GetServeRate(const WeaponClass* cls, bool secondary, int32_t category) {
    // The range check protects the rate arrays below, which are indexed by category.
    if (cls == nullptr || category < 0 || category >= WeaponRepairClass::kCategories) return 0.0f;
    if (cls->IsKindOf(WeaponRepairClass::kTypeId)) {
        const auto* r = static_cast<const WeaponRepairClass*>(cls);
        return secondary ? r->ammoRate[category] : r->healthRate[category];
    }
    if (cls->IsKindOf(WeaponDispenserClass::kTypeId)) return WeaponDispenser::GetSupplyRate(cls, secondary, category);
    return 0.0f;
}

bool RepairHelper::NeedsAmmo(GameObject* object) {
    if (object == nullptr) return false;
    if (MissesRounds(object->GetControllable())) return true;
    // The object's own controllable was tested above, so it is skipped among the seats.
    for (KtlList<Controllable>::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next())
        if (it.Get() != object->GetControllable() && MissesRounds(it.Get())) return true;
    return false;
}

bool RepairHelper::IsClaimedByAnother(GameObject* candidate, GameObject* unit) const {
    // The unit's own claim is part of the team count and must be discounted. With only its own
    // claim, 1 > 1 is false; with a teammate's as well, 2 > 1 is true.
    const int32_t mine = ClaimRegistry::Has(unit, candidate, kClaimKind) ? 1 : 0;
    return ClaimRegistry::CountTeamClaimsOn(candidate, unit->GetTeam(), kClaimKind) > mine;
}

bool RepairHelper::Serves(GameObject* candidate, uint32_t primary, uint32_t secondary, bool* useSecondary) {
    const int32_t c = CategoryOf(candidate);
    const uint32_t bit = 1u << c;
    const Vector3 at = PositionOf(candidate);
    // A need counts only if a tool serves this category and no supply within 15 units already
    // offers the same thing. Healing and arming are judged separately, so a candidate near a
    // health supply can still be taken for ammunition.
    const bool heals = (primary & bit) != 0 && NeedsHealth(candidate) &&
                       (WeaponDispenser::GetSuppliesOfferedNear(at, kSupplyRadius, false) & bit) == 0;
    const bool arms = (secondary & bit) != 0 && NeedsAmmo(candidate) &&
                      (WeaponDispenser::GetSuppliesOfferedNear(at, kSupplyRadius, true) & bit) == 0;
    // When both needs can be served, a random draw picks the fire mode; otherwise the one that
    // applies is used. On false, the output is left unwritten.
    if (!heals && !arms) return false;
    *useSecondary = heals && arms ? AIRandomInt(0, 1) == 1 : arms;
    return true;
}

// Has three outcomes: true when the tool is active, false with none clear when a switch was just
// requested, and false with none set when no loaded weapon fits. category_ and secondary_ must be
// set before the call.
bool RepairHelper::SelectTool(Controllable* unit, bool* none) {
    *none = false;
    for (int32_t i = 0; i < unit->GetWeaponCount(); ++i) {
        Weapon* w = unit->GetWeapon(i);
        if (w == nullptr || !HasRounds(w) || GetServeRate(w->GetClass(), secondary_, category_) <= 0.0f) continue;
        channel_ = i;
        const int32_t channel = unit->GetChannelOfWeapon(i);
        // A weapon is active only when its channel is the current one and that channel has this
        // weapon selected.
        if (unit->GetWeaponChannel() == channel && unit->GetWeaponIndex(channel) == i) return true;
        agent_->GetControl().SelectWeapon(i);
        return false;
    }
    *none = true;
    return false;
}

int32_t RepairHelper::TryStart() {
    GameObject* unit = agent_->GetUnitObject();
    Controllable* c = unit != nullptr ? unit->GetControllable() : nullptr;
    const GameObjectClass* cls = unit != nullptr ? unit->GetObjectClass() : nullptr;
    if (c == nullptr || cls == nullptr) return 0;
    const int32_t kind = cls->GetSoldierKind();
    if (kind != 2 && kind != 3) return 0;
    const float now = GetMissionTime();
    if (now < nextSearch_) return 0;
    // Set before the search, so a search that finds nothing also uses up the 5 s interval.
    nextSearch_ = now + kSearchEvery;
    // Bit k stands for category k. Tools that heal categories 2 and 5 give primary = 0x24.
    uint32_t primary = 0, secondary = 0;
    for (int32_t i = 0; i < c->GetWeaponCount(); ++i) {
        Weapon* w = c->GetWeapon(i);
        if (w == nullptr || !HasRounds(w)) continue;
        for (int32_t k = 0; k < WeaponRepairClass::kCategories; ++k) {
            if (GetServeRate(w->GetClass(), false, k) > 0.0f) primary |= 1u << k;
            if (GetServeRate(w->GetClass(), true, k) > 0.0f) secondary |= 1u << k;
        }
    }
    if ((primary | secondary) == 0) return 0;
    const Vector3 u = PositionOf(unit);
    GameObject* near[kCandidates];
    const int32_t n = TeamUnitRegistry::FindNearUnit(u, near, kSearchRadius, kCandidates, unit, kNotHostile);
    GameObject* best = nullptr;
    bool bestSecondary = false;
    float bestSq = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        GameObject* o = near[i];
        if (o == nullptr || o == unit || !o->IsAlive() || IsClaimedByAnother(o, unit)) continue;
        // An object with a spawn team is also judged by that team: if its relation to the unit's
        // team is not positive, the object is skipped. Spawn team 0 skips this test.
        const int32_t home = o->GetSpawnTeam();
        if (home != 0 && GameObject::GetTeamRelationRow(home, unit->GetTeam()) <= 0) continue;
        bool useSecondary = false;
        if (!Serves(o, primary, secondary, &useSecondary)) continue;
        const Vector3 p = PositionOf(o);
        const Vector3 d = p - u;
        const float dSq = D3DXVec3Dot(&d, &d);
        const bool player = IsPlayerHeld(o);
        // A player within 30 units who is nearly still, or who faces the unit within 15 degrees,
        // is taken at once. The break lets this choice override a closer candidate found earlier.
        if (player && dSq < kPlayerNearSq) {
            const Vector3 toUnit = SafeNormalize(u - p);
            if (SpeedSq(o) < kStillSq || D3DXVec3Dot(&o->GetMatrix().Row(2), &toUnit) > kFacingCos) {
                best = o;
                bestSecondary = useSecondary;
                break;
            }
        }
        // A player's soldier that did not pass the test above is dropped, while any other
        // player-held object still competes by distance.
        if (player && o->IsKindOf(kSoldier)) continue;
        // Only objects slower than 0.5 units per second qualify, and the closest wins.
        if (SpeedSq(o) < kStillSq && (best == nullptr || dSq < bestSq)) {
            best = o;
            bestSecondary = useSecondary;
            bestSq = dSq;
        }
    }
    if (best == nullptr) return 0;
    category_ = CategoryOf(best);
    secondary_ = bestSecondary;
    bool none = false;
    SelectTool(c, &none);
    // Only a missing tool stops the start. A pending weapon switch is fine, because Update calls
    // SelectTool again on each step.
    if (none) return 0;
    target_.Set(best);
    startTime_ = now;
    checkTime_ = kCheckOff;
    stuck_ = 0;
    approachMoving_ = false;
    ClaimRegistry::Claim(unit, best, kClaimKind);
    agent_->GetControl().StopNavigation();
    PlayUnitChatter(kChatterStart, unit, nullptr, best);
    return 1;
}

bool RepairHelper::StillNeeds(GameObject* target) const {
    return secondary_ ? NeedsAmmo(target) : NeedsHealth(target);
}

bool RepairHelper::Update() {
    GameObject* t = target_.Get();
    GameObject* unit = agent_->GetUnitObject();
    Controllable* c = unit != nullptr ? unit->GetControllable() : nullptr;
    if (t == nullptr || c == nullptr) return false;
    // Claimed again on each step, including steps spent switching tools, so that teammates'
    // searches keep passing over the target.
    ClaimRegistry::Claim(unit, t, kClaimKind);
    bool none = false;
    // While a switch is pending this returns true and the repair goes on; without a usable tool it
    // returns false and the repair ends.
    if (!SelectTool(c, &none)) return !none;
    AIUnitControl& control = agent_->GetControl();
    control.LookAtObject(t);
    const float now = GetMissionTime();
    const Vector3 u = PositionOf(unit), p = PositionOf(t);
    const float tSq = FlatDistanceSq(u, p);
    const float range = GetActiveEngageRange(c);
    const bool aimed = control.GetTarget() == t;
    // Serving needs the target aimed at or within 5 units, inside the weapon's range but at least
    // 1 unit away, with a clear path. Otherwise the unit keeps approaching.
    if ((aimed || tSq < kCloseSq) && tSq < range * range && tSq >= kTooCloseSq && IsPathClearTo(unit, p)) {
        control.StopNavigation();
        // Restarted on each serving step, so the 20 s stuck limit runs from the last time the
        // target could be served.
        startTime_ = now;
        Weapon* tool = c->GetWeapon(channel_);
        const bool repairs = tool != nullptr && tool->GetClass() != nullptr &&
                             tool->GetClass()->IsKindOf(WeaponRepairClass::kTypeId);
        if (repairs) {
            // A repair tool needs its fire request on each step, whereas other tools get one on
            // the first serving step and then again only after more than 8 s.
            control.SetFireRequest(true, secondary_);
            if (checkTime_ == kCheckOff) {
                checkTime_ = now;
                lastHealth_ = t->GetHealth();
            }
        } else if (checkTime_ == kCheckOff || now > checkTime_ + kProgressEvery) {
            control.SetFireRequest(true, secondary_);
            if (checkTime_ == kCheckOff) {
                checkTime_ = now;
                lastHealth_ = t->GetHealth();
            }
            PlayUnitChatter(kChatterDispense, unit, nullptr, t);
        }
        if (!StillNeeds(t)) {
            PlayUnitChatter(kChatterDone, unit, nullptr, t);
            return false;
        }
        // Runs after the branch above, so a dispenser's repeated request and this check fall in
        // the same step. With health 40 at time 100, a value of 40 at 108.1 ends the repair, while
        // 55 becomes the new base for the next interval.
        if (checkTime_ != kCheckOff && now > checkTime_ + kProgressEvery) {
            if (!(t->GetHealth() > lastHealth_)) return false;
            lastHealth_ = t->GetHealth();
            checkTime_ = now;
        }
    } else {
        // Grows on each step for as long as the unit is stuck. It does not end the repair here;
        // the count can be read through GetStuckCount.
        if (now - startTime_ > kStuckAfter && (!control.IsNavigating() || control.HasNavigationFailed())) ++stuck_;
        ApproachObject(t, agent_->GetOwner(), kApproachArrival, &approachMoving_, &approachTime_, kProgressEvery, 0);
        // Walking time must not count as time without progress, so the next serving step starts a
        // new interval and records health again.
        checkTime_ = kCheckOff;
    }
    // The planning radius makes the distance depend on the target's size: a radius of 3 gives a
    // reach of 11, compared as 121.
    const float reach = GetPlanningRadius(t) + kFaceBeyondRadius;
    if (tSq < reach * reach) {
        control.LookAtObject(t);
        control.SetPostureRequest(0);
    } else {
        agent_->SetPosture(0);
    }
    return true;
}
