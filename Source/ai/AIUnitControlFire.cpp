// The unit control's pending actions (vehicle entry and exit, weapon
// switch) and its fire buttons, paced by the active weapon's kind.
#include "Source/ai/AIUnitControl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIWeaponChecks.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitController.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "Source/weapons/WeaponGrenade.h"
#include "Source/weapons/WeaponKindClasses.h"

namespace {

// A charge weapon waits this long after a release when its class has charge levels.
constexpr float kChargeRest = 4.0f;
constexpr float kFullCharge = 1.0f;
constexpr float kHeldFireMin = 2.0f, kHeldFireMax = 3.0f;
constexpr float kPulseMin = 0.2f, kPulseMax = 2.0f;
// Far enough in the past that a first burst passes the pause test at once, as mission time is then
// well beyond it plus the pause.
constexpr float kNoBurstYet = -100.0f;
constexpr int32_t kMinBurstShots = 2;
constexpr float kBurstPauseBase = 1.6f;
// Kept below 1 so that a cold weapon can still start a burst whose summed heat would reach or pass
// the full level: 1 - 0 > 0.99 holds.
constexpr float kMaxBurstHeat = 0.99f;
constexpr float kHeatMargin = 0.0001f;
constexpr uint32_t kSoldierType = HashName("EntitySoldier");

bool IsKind(const Weapon* w, uint32_t classType) {
    const WeaponClass* c = w != nullptr ? w->GetBaseClass() : nullptr;
    return c != nullptr && c->IsKindOf(classType);
}

// Only cannon and grenade classes with a positive charge time count; a cannon without one falls
// through to the burst pacing in PaceFire.
bool IsChargeWeapon(const Weapon* w) {
    const WeaponClass* c = w->GetBaseClass();
    if (c == nullptr) return false;
    if (c->IsKindOf(WeaponCannonClass::kTypeId)) return static_cast<const WeaponCannonClass*>(c)->chargeTime > 0.0f;
    if (c->IsKindOf(WeaponGrenadeClass::kTypeId)) return static_cast<const WeaponGrenadeClass*>(c)->chargeTime > 0.0f;
    return false;
}

// A class that names itself as its next level counts as having none. The class pointer is used
// unchecked, so callers must have ruled out null.
bool HasChargeLevels(const Weapon* w) {
    const WeaponClass* c = w->GetBaseClass();
    return c->GetNextChargeLevel() != nullptr && c->GetNextChargeLevel() != c;
}

// A friendly unit's bound sphere meets the aim ray ahead of its origin and, when the unit aims at a target,
// short of the target's aim point: a friend beyond the target is not in the line of fire.
bool FriendlyInLineOfFire(UnitController* owner, Controllable* self, GameObject* target) {
    const GameObject* me = self->GetEntity();
    if (me == nullptr) return false;
    const Vector3 from = self->GetAimOrigin();
    Vector3 dir = self->GetAimDirection();
    // Written as a negated comparison so that a NaN length is turned away along with a zero one
    // before the normalise.
    if (!(D3DXVec3LengthSq(&dir) > 0.0f)) return false;
    D3DXVec3Normalize(&dir, &dir);
    float reach = FLT_MAX;
    // The limit is the aim point's distance measured along the aim ray, not the straight distance.
    // Without a target it stays FLT_MAX and friends at any range count.
    if (target != nullptr) {
        const Vector3 toAim = GetTargetAimPoint(from, dir, target) - from;
        reach = D3DXVec3Dot(&toAim, &dir);
    }
    // o->IsFriendOf(me) by o's team (the relation rows are indexed by the low nibble): the unit's own team or
    // its disguise, whichever the row holds friendly.
    bool friendly[16];
    // Worked out once per call, so the walk over the controllers needs one table lookup for each
    // unit.
    for (int32_t t = 0; t < 16; ++t)
        friendly[t] = GameObject::GetTeamRelationRow(t, me->GetTeam()) > 0 ||
                      GameObject::GetTeamRelationRow(t, me->GetDisguiseTeam()) > 0;
    for (Controller* c : {ControllerRegistry::FirstPlayer(), ControllerRegistry::FirstAI()}) {
        for (; c != nullptr; c = ControllerRegistry::Next(c)) {
            Controllable* k = c != owner ? c->GetControllable() : nullptr;   // GetControlledObject, inline
            const GameObject* o = k != nullptr ? k->GetEntity() : nullptr;
            if (o == nullptr || o == me || !friendly[o->GetTeam() & 0xF]) continue;
            // The same arithmetic as D3DXVec3Dot and D3DXVec3LengthSq.
            const Vector3 centre = o->GetBoundCenter();
            const float radius = o->GetBoundRadius();
            const Vector3 to = centre - from;
            const float along = to.x * dir.x + to.y * dir.y + to.z * dir.z;
            // Skips friends behind the origin or level with and beyond the target. With the target
            // 8 ahead, a friend 10 ahead is ignored.
            if (along <= 0.0f || !(along < reach)) continue;
            // What is left after removing the part along the ray is the sideways miss. Aiming
            // along z, a friend at (1, 0, 10) with radius 1.5 leaves (1, 0, 0), and 1 < 2.25
            // blocks the shot.
            const Vector3 off = to - dir * along;
            if (off.x * off.x + off.y * off.y + off.z * off.z < radius * radius) return true;
        }
    }
    return false;
}

}  // namespace

// The pacing state belongs to the weapon in hand, so it restarts here: no charge rest (-1), no
// wait for held fire (0), and burst state 0, which also forgets the last burst's end. The switch
// itself waits for ApplyPendingActions.
void AIUnitControl::SelectWeapon(int32_t index) {
    charging_ = false;
    pendingWeapon_ = index;
    nextFireTime_ = 0.0f;
    lastChargeEnd_ = -1.0f;
    burstState_ = 0;
}

// Handles entry, then exit, then the weapon switch. A successful entry or exit returns at once, so
// later requests stay pending for the next run.
bool AIUnitControl::ApplyPendingActions() {
    ++pendingActionRuns_;
    Controllable* c = owner_ != nullptr ? owner_->GetControllable() : nullptr;
    if (enterRequested_) {
        // Cleared before the attempt, so a refused boarding or a lost vehicle is not retried until
        // it is requested again.
        enterRequested_ = false;
        GameObject* vehicle = vehicle_.Get();
        if (c != nullptr && vehicle != nullptr && IsTargetableObject(vehicle, false) && c->BoardVehicle(vehicle))
            return false;
    }
    if (exitRequested_) {
        exitRequested_ = false;
        Character* ch = c != nullptr ? c->GetCharacter() : nullptr;
        Controllable* seat = ch != nullptr ? ch->GetVehicle() : nullptr;
        Controllable* unit = ch != nullptr ? ch->GetUnit() : nullptr;
        if (seat != nullptr && unit != nullptr && seat->GetControlKind() != Controllable::kControlNone) {
            const bool promote = owner_->GetCurrentCommand().kind != UnitCommand::kLeaveVehicle;
            if (unit->LeaveVehicle(promote, true)) return false;
        }
    }
    if (pendingWeapon_ >= 0 && c != nullptr) {
        const int32_t channel = c->GetChannelOfWeapon(pendingWeapon_) == 1 ? 1 : 0;
        // A weapon already current on its channel is left alone, which keeps repeated requests
        // from deselecting and reselecting it.
        if (c->GetWeaponIndex(channel) != pendingWeapon_) {
            Weapon* current = c->GetWeapon(c->GetWeaponIndex(channel));
            // The old weapon is deselected before the channel's index changes, while that index
            // still leads to it.
            if (current != nullptr && current->IsSelected()) current->Deselect(channel, 0);
            c->SetWeaponIndex(pendingWeapon_, channel);
            Weapon* next = c->GetWeapon(pendingWeapon_);
            if (next != nullptr && !next->IsSelected()) next->Select(channel, false);
            c->ClearAIHold();
        }
    }
    // Dropped even when no switch took place, so each request gets a single try.
    pendingWeapon_ = -1;
    return true;
}

// Called once per update with the wish to fire; returns whether the button is down. State 1 picks
// a length and falls through to state 2 in the same call, and state 2 keeps that length until
// pause and heat allow the burst. State 3 fires until the wish, the heat limit or the shot count
// ends it, then returns to 1.
bool AIUnitControl::PaceBurst(Weapon* w, bool fire, float now) {
    const WeaponClass* cls = w->GetBaseClass();
    if (burstState_ == 3) {
        // Unsigned subtraction keeps the count right even if the weapon's shot counter wraps.
        const int32_t fired = static_cast<int32_t>(w->GetShotsMarked() - burstShotStart_);
        if (fire && w->GetHeatFraction() < burstHeatLimit_ && fired < burstShots_) return true;
        lastBurstEnd_ = now;
        burstState_ = 1;
        return false;
    }
    if (!fire) return false;
    if (burstState_ == 0) {
        lastBurstEnd_ = kNoBurstYet;
        burstState_ = 1;
    }
    if (burstState_ == 1) {
        const int32_t shorter = cls->GetAIBurstMin(), longer = cls->GetAIBurstMax();
        const float span = AIRandomRange(0.0f, static_cast<float>(longer - shorter));
        // With a minimum of 3, a maximum of 8, a random span of 4 and a scale of 0.5, this gives 4
        // * 0.5 + 3 = 5 shots. Fractions are cut off, and the result never drops below 2.
        burstShots_ = std::max(kMinBurstShots,
                               static_cast<int32_t>(span * AIParam::Get(AIParam::BurstScale, owner_) + shorter));
        burstState_ = 2;
    }
    // A higher skill value shortens the pause: a class pause of 0.5 s with skill 0.6 waits 0.5 *
    // (1.6 - 0.6) = 0.5 s, with skill 1.1 only 0.25 s.
    const float pause = cls->GetAIBurstPause() * (kBurstPauseBase - AIParam::Get(AIParam::BurstPauseSkill, owner_));
    const float perStep = std::max(1.0f, cls->GetShotsPerStep());
    const float heatPerShot = cls->GetHeatPerShot();
    // Heat is counted per step, with a part step rounded up: 5 shots at 2 per step and 0.1 heat
    // make 3 steps, 0.3 heat, so the burst waits until the weapon is below 0.7.
    const float burstHeat = std::min(kMaxBurstHeat, std::ceil(static_cast<float>(burstShots_) / perStep) * heatPerShot);
    if (!(now > lastBurstEnd_ + pause) || !(1.0f - w->GetHeatFraction() > burstHeat)) return false;
    // Leaves room for one more shot under full heat: at 0.1 per shot the burst stops from 0.8999
    // on.
    burstHeatLimit_ = 1.0f - std::min(kMaxBurstHeat, heatPerShot) - kHeatMargin;
    burstShotStart_ = w->GetShotsMarked();
    burstState_ = 3;
    return true;
}

// Turns the wish to fire into the button state for the weapon's kind. The order of tests matters:
// charge weapons come first, then hold-flag classes, and only the remaining cannons get bursts.
// The weapon's base class must not be null.
bool AIUnitControl::PaceFire(Weapon* w, bool fire) {
    const float now = GetMissionTime();
    if (IsChargeWeapon(w)) {
        if (!fire) {
            if (charging_) lastChargeEnd_ = now;
            charging_ = false;
            return false;
        }
        if (!charging_) {
            // After a release at 10.0 s a new charge is refused until 14.0 s. A negative end time
            // means no charge has ended yet, so there is no rest.
            if (HasChargeLevels(w) && lastChargeEnd_ >= 0.0f && now - lastChargeEnd_ < kChargeRest) return false;
            charging_ = true;
            chargeTarget_ = kFullCharge;
            const GameObject* self = owner_->GetControlledObject();
            // The release level is rolled once, as the charge starts, and then kept; rolling it on
            // each update would shift the level the charge is compared with.
            if (self != nullptr && self->IsKindOf(kSoldierType) && !IsKind(w, WeaponMeleeThrowClass::kTypeId))
                chargeTarget_ = AIRandomRange(AIParam::kChargeLowerBound * kFullCharge,
                                              AIParam::Get(AIParam::ChargeSkill, owner_) * kFullCharge);
        }
        // Reporting false for this update lets the button up, which ends the charge; if the wish
        // to fire persists, a later call starts the next one.
        if (w->GetWeaponState() == Weapon::kStateCharging && w->GetChargeLevel() >= chargeTarget_) {
            charging_ = false;
            lastChargeEnd_ = now;
            return false;
        }
        return true;
    }
    if (w->GetBaseClass()->IsPrecision()) {   // the hold flag
        if (!fire) return false;
        if (IsHeldFireWeapon(w)) {
            // The button is down for a single update, then up for 2 to 3 s. The zero set by
            // SelectWeapon lets the first press through without a wait.
            if (now < nextFireTime_) return false;
            nextFireTime_ = now + AIRandomRange(kHeldFireMin, kHeldFireMax);
            return true;
        }
        // Pulses: down for a random time, then up for another.
        if (now >= holdPulseEnd_) {
            // Skill shortens both phases: 0.75 leaves 0.25, so each lasts 0.05 to 0.5 s. The clamp
            // keeps values above 1 from giving negative lengths.
            const float skill = std::max(0.0f, 1.0f - AIParam::Get(AIParam::PulseSkill, owner_));
            holdPulse_ = !holdPulse_;
            holdPulseEnd_ = now + AIRandomRange(kPulseMin * skill, kPulseMax * skill);
        }
        return holdPulse_;
    }
    if (IsKind(w, WeaponCannonClass::kTypeId)) return PaceBurst(w, fire, now);
    return fire;
}

void AIUnitControl::UpdateFireButtons(float dt) {
    ++fireButtonRuns_;
    Controllable* c = owner_ != nullptr ? owner_->GetControllable() : nullptr;
    if (c == nullptr) return;
    Weapon* w = c->GetActiveWeapon();
    bool fire = fireRequest_;
    // The hit check runs only when the plain fire flag is off, since that flag already decides.
    if (!fire && alternateFire_ && w != nullptr) {
        GameObject* target = GetTarget();
        fire = target != nullptr && CanHitTarget(owner_, target);
    }
    // Called even when there is no wish to fire, because a charge or a burst under way has to see
    // that to end.
    if (w != nullptr && w->GetBaseClass() != nullptr) fire = PaceFire(w, fire);
    if (fire) {
        // These vetoes follow the pacing, so they hold the button up while the pacing state has
        // already advanced. Melee and melee-throw weapons skip the friend test but not the stuck
        // test.
        const bool skipsFriends = IsKind(w, WeaponMeleeThrowClass::kTypeId) || IsKind(w, WeaponMeleeClass::kTypeId);
        if ((!skipsFriends && FriendlyInLineOfFire(owner_, c, GetTarget())) || owner_->IsStuck()) fire = false;
    }
    const int32_t channel = c->GetWeaponChannel() == 1 ? 1 : 0;
    uint32_t* active = c->GetInputWord(channel == 1 ? Controllable::kInputFire1 : Controllable::kInputFire0);
    uint32_t* other = c->GetInputWord(channel == 1 ? Controllable::kInputFire0 : Controllable::kInputFire1);
    // With a melee weapon on channel 0 and channel 1 current, the decision goes to the melee
    // button instead, and channel 1's own fire button is released.
    if (channel == 1 && IsKind(c->GetWeapon(c->GetWeaponIndex(0)), WeaponMeleeClass::kTypeId)) {
        UpdateButtonState(active, dt, false);
        active = c->GetInputWord(Controllable::kInputMelee);
    }
    UpdateButtonState(active, dt, fire);
    // The other channel is released on each run, so a button held before a channel change does not
    // stay down.
    UpdateButtonState(other, dt, false);
    if (ButtonDown(*active)) owner_->SetFired(true);
}
