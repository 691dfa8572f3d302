/*
 * Runs a weapon as a state machine: Run takes a time step and moves between idle, charging,
 * firing, reloading, waiting for ammunition and overheated, calling Begin, Update and End hooks on
 * the way. The hooks share one timer and duration, the voices and weaponClass_, which a charge
 * moves up its levels and EnterIdle sets back to baseClass_. Ammunition and heat sit in counted
 * objects that may be shared with other weapons. Around this cycle the code also decides where a
 * shot is made in a network game, places the model and its muzzle, and packs the state into
 * network records.
 */
#include "Source/weapons/Weapon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/ai/Aimer.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponDisguise.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponNetBits.h"
#include "Source/weapons/WeaponPools.h"
#include "base/LiveAddressSet.h"
#include "base/MemoryPool.h"

namespace {

constexpr uint32_t kStockBonus = 0xC81956E6u;
constexpr uint32_t kFlyerTypeId = HashName("EntityFlyer");
constexpr uint32_t kLauncherTypeId = HashName("WeaponLauncher");
constexpr float kAimHoldTime = 0.4f;
constexpr float kDryFireFiringTime = 1.0f;
constexpr float kShotSoundSpacing = 0.05f;
constexpr float kMinPitch = 0.2f;
constexpr int kHeatBits = 12;   // the heat bar's value on the network
constexpr float kMaxPitch = 4.0f;

// Both low bits must be set: a word of 3 counts as a press, 1 or 2 alone does not, and a missing
// word is no press.
bool PressedThisFrame(const uint32_t* word) { return word != nullptr && (*word & 3u) == 3u; }

// Live weapons, so that a weapon named by a damage record can be checked before it is read.
LiveAddressSet s_liveWeapons;

}  // namespace

// A type larger than the pool's element or a full pool gives null. As the operator is noexcept,
// the new expression then skips the constructor and yields null itself.
void* Weapon::operator new(size_t size, const std::nothrow_t&) noexcept {
    MemoryPool& pool = GetWeaponPool();
    return size <= pool.GetElementSize() && !pool.IsFull() ? pool.Allocate() : nullptr;
}

void Weapon::operator delete(void* memory) {
    if (memory != nullptr) GetWeaponPool().Free(memory);
}

Weapon::Weapon() { s_liveWeapons.Add(this, "Weapon"); }

Weapon::Weapon(WeaponClass* cls, const WeaponDesc& desc) : desc_(desc) {
    s_liveWeapons.Add(this, "Weapon");
    // All three start out equal. Later weaponClass_ may move to a charge level, while baseClass_
    // remains the way back and modelClass_ chooses the model drawn.
    baseClass_ = weaponClass_ = modelClass_ = cls;
    owner_ = desc.owner;
    aimer_ = desc.aimer;
    fireButton_ = desc.fireButton;
    reloadButton_ = desc.reloadButton;
    // Shared or new, the weapon holds one reference, which the destructor gives back through
    // SetAmmoCounter. A failed allocation leaves ammo_ null, which is why its users test it.
    ammo_ = desc.sharedAmmo != nullptr ? desc.sharedAmmo->AddRef()
                                       : new (std::nothrow) AmmoCounter(&cls->ammoData, desc.clipCount);
    heat_ = desc.sharedHeat != nullptr ? desc.sharedHeat->AddRef() : EnergyBar::Create(&cls->heatLimits);
    zoom_ = cls->zoomMin;
    turnDivisor_ = cls->turnDivisorAtMin;
    if (aimer_ != nullptr) {
        // The weapon is attached to the first aimer only, before aimer_ moves on. In a chain A, B,
        // C that leads back to A, A is attached and aimer_ ends at C.
        aimer_->AttachWeapon(this);
        // The last aimer of its chain (never round to the first again).
        for (Aimer* next = aimer_->GetNextInChain(); next != nullptr && next != desc.aimer; next = next->GetNextInChain())
            aimer_ = next;
    }
    if (!IsMultiplayerClient()) EnsureRunning();
    flags_ &= ~kPostureMask;
}

Weapon::~Weapon() {
    // Leaving the live set comes first, so a lookup by address during the teardown no longer finds
    // this weapon.
    s_liveWeapons.Remove(this);
    loopVoice_.Stop();
    shotVoice_.Stop();
    extraVoice_.Stop();
    ClearChargeEffect();
    if (heat_ != nullptr) heat_->Release();
    heat_ = nullptr;
    SetAmmoCounter(nullptr);
    Thread::Stop();
}

// Replaces the owner, aimer and buttons only. The ammunition and heat counters stay, and aimer_
// becomes the given aimer itself, without the constructor's walk down the chain.
void Weapon::SetDesc(const WeaponDesc& desc) {
    desc_ = desc;
    owner_ = desc.owner;
    aimer_ = desc.aimer;
    fireButton_ = desc.fireButton;
    reloadButton_ = desc.reloadButton;
}

// Takes over the caller's reference: the new counter is stored without AddRef and the old one
// released. Passing the counter already held does nothing, or the weapon would release the one it
// goes on using.
void Weapon::SetAmmoCounter(AmmoCounter* counter) {
    if (counter == ammo_) return;
    if (ammo_ != nullptr) ammo_->Release();
    ammo_ = counter;
}

// Also withdraws a pending stop request, so a weapon that was asked to stop but has not yet done
// so carries on.
void Weapon::EnsureRunning() {
    stopRequested_ = 0;
    if (!IsRunning()) Start(kPriority, kGroup);
}

// Only leaves a mark. UpdateIdle stops the thread once the state is idle, so a shot, a reload or a
// spell of overheating runs its course first.
void Weapon::RequestStop() { stopRequested_ = 1; }

bool Weapon::OwnerHasPlayerIndex() const { return owner_ != nullptr && owner_->GetPlayerIndex() >= 0; }

Vector3 Weapon::OwnerPosition() const {
    const GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    return e != nullptr ? e->GetPosition() : Vector3(0.0f, 0.0f, 0.0f);
}

Vector3 Weapon::OwnerVelocity() const {
    const GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    return e != nullptr ? e->GetVelocity() : Vector3(0.0f, 0.0f, 0.0f);
}

Vector3 Weapon::GetFirePoint() const { return aimer_ != nullptr ? aimer_->GetFirePoint() : OwnerPosition(); }

// The result is not capped at 1: a timer of 3 s over a duration of 2 s gives 1.5. Without a
// duration it is 0.
float Weapon::ChargeFraction() const { return duration_ > 0.0f ? timer_ / duration_ : 0.0f; }

void Weapon::ClearChargeEffect() {
    if (OvEffectObject* e = chargeEffect_.Get()) e->Remove();
    chargeEffect_.Clear();
}

// The bar holds what is left before overheating, so the fraction is turned round: a value of 25
// under a maximum of 100 gives 0.75, and a full bar gives 0.
float Weapon::GetHeatFraction() const {
    const EnergyBarLimits* l = heat_ != nullptr ? heat_->GetLimits() : nullptr;
    if (l == nullptr || !(l->maximum > 0.0f)) return 0.0f;
    return std::clamp((l->maximum - heat_->GetValue()) / l->maximum, 0.0f, 1.0f);
}

bool Weapon::IsOverheated() const {
    // A flyer whose owner has no player index does not overheat, whatever its bar holds.
    if (owner_ != nullptr && owner_->GetPlayerIndex() < 0) {
        const GameObject* e = owner_->GetEntity();
        if (e != nullptr && e->IsKindOf(kFlyerTypeId)) return false;
    }
    return heat_ != nullptr && heat_->IsDepleted();
}

int32_t Weapon::GetAnimationBank() const { return weaponClass_ != nullptr ? weaponClass_->animationBank : -1; }
// This is the class's greatest zoom, not the current one in zoom_.
float Weapon::GetZoomFactor() const { return weaponClass_ != nullptr ? weaponClass_->zoomMax : 1.0f; }
float Weapon::GetZoomRate() const { return weaponClass_ != nullptr ? weaponClass_->zoomRate : 0.0f; }
// Both awards are read from baseClass_, so a charge level does not change them.
int32_t Weapon::GetRequiredAward() const { return baseClass_ != nullptr ? baseClass_->GetRequiredAward() : -1; }
int32_t Weapon::GetReplacingAward() const { return baseClass_ != nullptr ? baseClass_->GetReplacingAward() : -1; }

uint32_t Weapon::GetDisplayId() const {
    if (weaponClass_ == nullptr) return 0;
    return weaponClass_->displayIdOverride != 0 ? weaponClass_->displayIdOverride : weaponClass_->displayId;
}

void Weapon::ApplyTeamBonus() {
    const GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (e == nullptr || ammo_ == nullptr || !BonusManager::IsBonusActive(e->GetTeam(), kStockBonus)) return;
    // From half of FLT_MAX upward a capacity is left alone, since doubling it could overflow to
    // infinity. The negated comparison turns away NaN as well.
    if (!(ammo_->GetCapacity() < 0.5f * FLT_MAX)) return;
    ammo_->SetMaximum(2.0f * ammo_->GetCapacity());
    // The maximum is read back after it was raised, so the bonus fills the stock to the new limit
    // too.
    ammo_->SetStock(ammo_->GetMaximum());
}

namespace {
// Speed or gravity along the ordnance class's charge chain at `charge`.
template <class Value>
float AlongCharge(const OrdnanceClass* cls, float charge, Value value) {
    // A level that names itself as its next ends the chain. With thresholds 0, 0.5 and 1 and a
    // charge of 0.75, the walk stops at the 0.5 level, and the result lies halfway between its
    // value and that of the last level.
    const OrdnanceClass* level = cls;
    while (level->GetNextChargeLevel() != level && level->GetNextChargeLevel()->chargeThreshold < charge)
        level = level->GetNextChargeLevel();
    const OrdnanceClass* next = level->GetNextChargeLevel();
    const float c = level->chargeThreshold, n = next->chargeThreshold;
    // At the chain's end next is the level itself, so n equals c. The test then avoids a division
    // by zero, and a charge beyond the last threshold gets the last level's plain value.
    if (charge >= c && n > c) return value(level) + (value(next) - value(level)) * (charge - c) / (n - c);
    return value(level);
}
}  // namespace

float Weapon::GetOrdnanceSpeed() {
    const OrdnanceClass* o = weaponClass_ != nullptr ? weaponClass_->ordnanceClass : nullptr;
    if (o == nullptr) return 0.0f;
    if (state_ != kStateCharging) return o->GetSpeed();
    // While charging, the speed follows the charge reached so far; in the other states the class's
    // own speed holds. Gravity below works the same way.
    return AlongCharge(o, ChargeFraction(), [](const OrdnanceClass* l) { return l->GetSpeed(); });
}

float Weapon::GetOrdnanceGravity() {
    const OrdnanceClass* o = weaponClass_ != nullptr ? weaponClass_->ordnanceClass : nullptr;
    if (o == nullptr) return 0.0f;
    if (state_ != kStateCharging) return o->GetGravity();
    return AlongCharge(o, ChargeFraction(), [](const OrdnanceClass* l) { return l->GetGravity(); });
}

void Weapon::MarkShotFired() {
    const float now = GetMissionTime();
    // BeginFire is silent in a network game, so the shot is heard from here. Marks less than 0.05
    // s apart share one sound, though each still renews the flag, count and flash. The difference
    // is absolute, so a mission clock that jumps back does not mute the weapon for long.
    if (IsNetworkGame() && (IsMultiplayerClient() || NetShotSoundsFromMarker()) &&
        std::fabs(now - lastShotTime_) >= kShotSoundSpacing)
        PlayFireSounds(true);
    flags_ |= kFlagShotFired;
    ++shotsMarked_;
    lastShotTime_ = now;
    WeaponDisguise::OnOwnerFired(owner_);
    flashEndTime_ = now + (weaponClass_ != nullptr ? weaponClass_->flashDuration : 0.0f);
}

void Weapon::SetOwnerPosture(int32_t posture, float, bool, bool, const float*) {
    // Posture 7 is kept as code 6 and posture 8 as code 4. CanFireInPosture accepts 0 to 3 and 6,
    // so an owner in posture 7 may go on firing and one in posture 8 may not.
    int32_t code = posture == 7 ? 6 : posture == 8 ? 4 : posture;
    flags_ = (flags_ & ~kPostureMask) | ((static_cast<uint32_t>(code) & 0x3Fu) << kPostureShift);
    if (CanFireInPosture()) return;
    // A posture without fire breaks off a shot or a charge at once, through its End hook so that
    // the hook can tidy up. A reload is not disturbed.
    if (state_ == kStateFiring || state_ == kStateFiringSingle) {
        EndFire();
        GoIdle();
    } else if (state_ == kStateCharging) {
        EndCharge();
        GoIdle();
    }
}

bool Weapon::CanFireInPosture() const {
    const int32_t p = GetPostureCode();
    return (p >= 0 && p <= 3) || p == 6;
}

float Weapon::GetMoveOverride(float*, float*, float*) { return 0.0f; }

bool Weapon::KeepOwnerAiming() {
    // Outside the firing states the aim is held only for the first 0.4 s on timer_, which
    // EnterIdle restarts after a shot.
    if (state_ != kStateFiring && state_ != kStateFiringSingle && timer_ >= kAimHoldTime) return false;
    // The posture bits are cleared only when StopSprint succeeds; otherwise code 3 stays in force.
    if (GetPostureCode() == 3 && owner_ != nullptr && owner_->StopSprint()) flags_ &= ~kPostureMask;
    return true;
}

void Weapon::Select(int32_t, bool silent) {
    flags_ &= ~kPostureMask;
    flags_ |= kFlagSelected;
    // An end time one second in the past keeps a flash from an earlier use of the weapon from
    // being drawn.
    flashEndTime_ = GetMissionTime() - 1.0f;
    if (!silent && weaponClass_ != nullptr && owner_ != nullptr) { const Vector3 p = OwnerPosition(), v = OwnerVelocity(); weaponClass_->selectSound.Play(&p, &v); }
}

void Weapon::Deselect(int32_t, int32_t) {
    ClearChargeEffect();
    loopVoice_.Stop();
    shotVoice_.Stop();
    flags_ &= ~(kFlagSelected | kPostureMask);
    // Only a charge is broken off here. A shot or reload under way keeps its state and is left to
    // Run.
    if (state_ == kStateCharging) {
        EndCharge();
        GoIdle();
    }
}

bool Weapon::IsReadyToFire() const {
    switch (state_) {
        case kStateIdle:
        case kStateCharging: return CanFire() || CanCharge();
        case kStateFiring:
        // A weapon that is firing counts as ready until its fire is finished. The cast is there
        // because IsFireFinished is not const.
        case kStateFiringSingle: return !const_cast<Weapon*>(this)->IsFireFinished();
        case kStateReloading: return IsTimerDone() && (CanFire() || CanCharge());
        case kStateWaitingForAmmo: return !IsOutOfAmmo() && IsTimerDone() && (CanFire() || CanCharge());
        default: return false;
    }
}

// Clip and stock are compared one by one and not added: with a share of 0.25 per shot, 0.2 in each
// counts as out. A weapon without a counter or its data never runs out.
bool Weapon::IsOutOfAmmo() const {
    if (ammo_ == nullptr || ammo_->GetData() == nullptr) return false;
    const float share = ammo_->GetData()->shotShare;
    return share > ammo_->GetClip() && share > ammo_->GetStock();
}

bool Weapon::IsClipEmpty() const {
    if (ammo_ == nullptr || ammo_->GetData() == nullptr) return false;
    return ammo_->GetData()->shotShare > ammo_->GetClip();
}

bool Weapon::WantsReload() const {
    // A clip of 1 or more ignores the button.
    return PressedThisFrame(reloadButton_) && ammo_ != nullptr && ammo_->GetClip() < 1.0f;
}

// ---------------------------------------------------------------------------
// The cycle

void Weapon::FillShotOwner(OrdnanceDesc& desc) {
    GameObject* entity = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    desc.owner = entity;
    desc.ownerHandleId = entity != nullptr ? static_cast<uint32_t>(entity->GetHandleId()) : 0u;
    // The record keeps this weapon's bare address, which may outlast the weapon itself. The
    // GetLiveWeapon functions at the end look it up in the live set before reading through it.
    desc.damageOwner = DamageOwner(owner_ != nullptr ? owner_->GetCharacter() : nullptr, entity,
                                   entity != nullptr ? entity->GetTeam() : 0,
                                   entity != nullptr ? static_cast<const void*>(entity->GetObjectClass()) : nullptr, this);
    // Without a lock, target and targetPart keep what the caller put there.
    if (HasLockedTarget()) {
        desc.target = GetLockedTarget();
        desc.targetPart = GetLockedTargetPart();
    }
}

bool Weapon::ShotIsMadeHere(OrdnanceClass* cls, const OrdnanceDesc& desc, const Matrix4& effectAt,
                            OrdnanceClass* alsoQueued) {
    // The result tells the caller whether to create the ordnance on this machine. Outside a
    // network game the answer is always yes, and the fire effect is spawned along with it.
    if (!IsNetworkGame()) {
        if (weaponClass_ != nullptr) weaponClass_->SpawnFireEffect(effectAt);
        return true;
    }
    if (IsMultiplayerClient()) {
        // A client makes a shot only on the newest step and only for an owner who is one of its
        // local players; for other shots neither ordnance nor effect is made here.
        if (!NetIsNewestStep() || owner_ == nullptr || GetLocalPlayerIndex(owner_->GetPlayerIndex()) < 0) return false;
        if (weaponClass_ != nullptr) weaponClass_->SpawnFireEffect(effectAt);
        return true;
    }
    // The side that is not a client queues the shot as an event and makes it as well. A second
    // class goes out as its own event with the same description.
    QueueFireEvent(cls, desc);
    if (alsoQueued != nullptr) QueueFireEvent(alsoQueued, desc);
    // A dedicated server makes the shot without the effect.
    if (NetShotSoundsFromMarker() && !IsDedicatedServer() && weaponClass_ != nullptr) weaponClass_->SpawnFireEffect(effectAt);
    return true;
}

void Weapon::GoFiring() {
    // The state is set before the hook runs, so BeginFire already sees which of the two firing
    // states it is in. Run treats both alike.
    state_ = weaponClass_ != nullptr && weaponClass_->GetFireMode() == 1 ? kStateFiringSingle : kStateFiring;
    BeginFire();
}

void Weapon::GoReloadOrWait() {
    // A reload is begun only while the clip or the stock still holds one shot's share. Otherwise
    // the weapon waits, and Run begins the reload when ammunition arrives.
    if (IsOutOfAmmo()) {
        state_ = kStateWaitingForAmmo;
        BeginWaitForAmmo();
    } else {
        state_ = kStateReloading;
        BeginReload();
    }
}

void Weapon::GoIdle() {
    state_ = kStateIdle;
    EnterIdle();
}

void Weapon::DryFireCheck() {
    if (!OwnerHasPlayerIndex() || !IsSelected() || !PressedThisFrame(fireButton_) || weaponClass_ == nullptr) return;
    shotVoiceRef_ = weaponClass_->dryFireSound;
    { const Vector3 p = OwnerPosition(), v = OwnerVelocity(); shotVoice_.Play(shotVoiceRef_, &p, &v); }
}

bool Weapon::Run(float dt) {
    // A replayed tick changes nothing here, so timers, heat and sounds do not count the same time
    // twice.
    if (NetIsReplayingTicks() || weaponClass_ == nullptr) return true;
    if (owner_ == nullptr || owner_->GetPlayerIndex() < 0) {
        if ((weaponFlags_ & kSkipFrame) != 0) {
            pendingDt_ = dt;   // the newest skipped frame's time, not the sum
            return true;
        }
        // A skipped step of 0.03 s followed by one of 0.02 s gives a dt of 0.05 s. The held time
        // is then cleared so that it counts once.
        dt += pendingDt_;
        pendingDt_ = 0.0f;
    }
    if (state_ != kStateCharging) ClearChargeEffect();
    // The voices follow the owner's own position and velocity (members that outlive its weapons).
    const GameObject* ownerEntity = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    const Vector3* at = ownerEntity != nullptr ? &ownerEntity->GetPosition() : nullptr;
    const Vector3* velocity = ownerEntity != nullptr ? &ownerEntity->GetVelocity() : nullptr;
    if (loopVoice_.IsActive()) loopVoice_.Update(loopVoiceRef_, at, velocity);
    if (shotVoice_.IsActive()) shotVoice_.Update(shotVoiceRef_, at, velocity);
    if (extraVoice_.IsActive()) extraVoice_.Update(extraVoiceRef_, at, velocity);
    // The bar recovers in each state, firing included, and before the states are run, so an
    // overheated weapon can come back within this very step.
    if (heat_ != nullptr) heat_->Recharge(weaponClass_->heatRecovery * dt);

    bool leaveAfterPass = false;
    // Each pass changes state or ends the frame; a bound keeps a kind whose hooks never settle from spinning.
    for (int pass = 0; pass < 64; ++pass) {
        switch (state_) {
            case kStateIdle:
                if (IsSelected()) {
                    // The order is the priority: a shot goes before a charge, and both go before a
                    // reload.
                    if (CanFire() && CanFireInPosture()) {
                        LeaveIdle();
                        GoFiring();
                        continue;
                    }
                    if (CanCharge()) {
                        LeaveIdle();
                        state_ = kStateCharging;
                        BeginCharge();
                        continue;
                    }
                    // A clip short of one shot reloads by itself; the button is needed only for a
                    // clip that is partly used.
                    if (IsClipEmpty() || WantsReload()) {
                        LeaveIdle();
                        GoReloadOrWait();
                        continue;
                    }
                }
                // An Update hook that returns true ends the step. False sends the loop round again
                // to act on the state the hook left behind.
                if (UpdateIdle(dt)) return true;
                continue;
            case kStateFiring:
            case kStateFiringSingle:
                if (IsFireFinished()) {
                    EndFire();
                    // This path skips EnterIdle, so unless EndFire changed it, weaponClass_ is
                    // still the charge level that fired, and the reload takes its time and sound
                    // from that level.
                    if (IsClipEmpty()) GoReloadOrWait();
                    else GoIdle();
                    continue;
                }
                if (!UpdateFire(dt)) continue;
                // The dry click waits until timer_ has passed 1 s, so a new press early in a shot
                // stays silent.
                if (timer_ > kDryFireFiringTime) DryFireCheck();
                return true;
            case kStateCharging:
                // When CanFire holds, the charge turns into a shot. weaponClass_ stays at the
                // level reached, which is how the charge shapes the shot.
                if (IsSelected() && CanFire() && CanFireInPosture()) {
                    EndCharge();
                    GoFiring();
                    continue;
                }
                if (IsSelected() && CanCharge()) {
                    if (UpdateCharge(dt)) return true;
                    continue;
                }
                // A weapon that is put away or can no longer charge drops the charge without a
                // shot.
                EndCharge();
                GoIdle();
                continue;
            case kStateReloading:
                // An unselected weapon may still finish a reload whose timer has run out, but then
                // leaves the step instead of going on to idle.
                if (!IsSelected()) leaveAfterPass = true;
                if (IsTimerDone()) {
                    EndReload();
                    GoIdle();
                    if (leaveAfterPass) return true;
                    continue;
                }
                if (UpdateReload(dt)) {
                    DryFireCheck();
                    return true;
                }
                if (leaveAfterPass) return true;
                continue;
            case kStateOverheated:
                // UpdateIdle looks at the bar and is what sets the state back to idle once the
                // weapon has cooled.
                if (!UpdateIdle(dt)) continue;
                DryFireCheck();
                return true;
            case kStateWaitingForAmmo:
                // New ammunition leads to a full reload, not straight to a shot.
                if (!IsOutOfAmmo()) {
                    EndWaitForAmmo();
                    state_ = kStateReloading;
                    BeginReload();
                    continue;
                }
                if (!UpdateWaitForAmmo(dt)) continue;
                DryFireCheck();
                return true;
            default: return true;
        }
    }
    return true;
}

void Weapon::EnterIdle() {
    // Read before the state is overwritten. GoIdle has already set idle, so a weapon that
    // overheated by its last shot starts the sound below, while a call made in the overheated
    // state does not start it again.
    const bool wasOverheated = state_ == kStateOverheated;
    // Undoes the climb of UpdateCharge, so the next shot starts from the lowest level.
    weaponClass_ = baseClass_;
    timer_ = 0.0f;
    state_ = IsOverheated() ? kStateOverheated : kStateIdle;
    if (state_ == kStateOverheated && !wasOverheated && weaponClass_ != nullptr) {
        loopVoiceRef_ = weaponClass_->overheatSound;
        { const Vector3 p = OwnerPosition(), v = OwnerVelocity(); loopVoice_.Play(loopVoiceRef_, &p, &v); }
        loopPitch_ = loopVoiceRef_.GetPitch() * weaponClass_->overheatPitch;
    }
}

bool Weapon::UpdateIdle(float dt) {
    const bool wasOverheated = state_ == kStateOverheated;
    timer_ += dt;
    state_ = IsOverheated() ? kStateOverheated : kStateIdle;
    if (wasOverheated) {
        if (state_ == kStateOverheated && heat_ != nullptr && weaponClass_ != nullptr) {
            // t = (maximum - threshold) / (maximum - value), held to 0..1 (a full bar would divide by 0).
            const EnergyBarLimits* l = heat_->GetLimits();
            const float gap = l != nullptr ? l->maximum - heat_->GetValue() : 0.0f;
            const float t = l != nullptr && gap > 0.0f ? std::clamp((l->maximum - l->threshold) / gap, 0.0f, 1.0f)
                                                       : 1.0f;
            // With a maximum of 100 and a threshold of 40, a value of 0 gives t = 0.6, and a value
            // of 40 gives t = 1. The pitch thus moves from near overheatPitch to the sound's own
            // as the bar recovers.
            loopPitch_ = loopVoiceRef_.GetPitch() * ((1.0f - t) * weaponClass_->overheatPitch + t);
        } else if (state_ != kStateOverheated) {
            loopVoice_.Stop();
        }
    }
    if (stopRequested_ != 0 && state_ == kStateIdle) Thread::Stop();
    return true;
}

void Weapon::BeginFire() {
    // In a network game the sounds are left to MarkShotFired, or one shot could be heard twice.
    if (!IsNetworkGame()) PlayFireSounds(false);
}

void Weapon::PlayFireSounds(bool shotOnly) {
    if (weaponClass_ == nullptr) return;
    const Vector3 at = GetFirePoint(), velocity = OwnerVelocity();
    if (weaponClass_->restartShotSound != 0 && shotVoice_.IsActive()) shotVoice_.Stop();
    // The references are kept in members because Run hands them to the playing voices on later
    // steps and GetSoundRange reads their mute distance.
    shotVoiceRef_ = weaponClass_->shotSound;
    loopVoiceRef_ = weaponClass_->loopFireSound;
    shotVoice_.Play(shotVoiceRef_, &at, &velocity);
    // MarkShotFired asks for the shot alone, so the loop is started only through BeginFire.
    if (!shotOnly) loopVoice_.Play(loopVoiceRef_, &at, &velocity);
}

void Weapon::BeginCharge() {
    // Clearing this flag lets the sound of a finished charge play again, once for this charge.
    weaponFlags_ &= static_cast<uint8_t>(~kChargeDonePlayed);
    weaponClass_ = baseClass_;
    if (weaponClass_ == nullptr) return;
    // A launcher whose owner is not a local player charges without the loop sound.
    const bool remoteLauncher = IsKindOf(kLauncherTypeId) && (owner_ == nullptr || owner_->GetPlayerIndex() < 0 ||
                                                              GetLocalPlayerIndex(owner_->GetPlayerIndex()) < 0);
    if (!remoteLauncher) {
        loopVoiceRef_ = weaponClass_->chargeSound;
        { const Vector3 p = GetFirePoint(), v = OwnerVelocity(); loopVoice_.Play(loopVoiceRef_, &p, &v); }
    }
    // The clamp matters for extreme classes: a sound pitch of 1 with a chargePitchStart of 0.1 is
    // raised to 0.2.
    if (loopVoice_.IsActive())
        loopPitch_ = std::clamp(loopVoiceRef_.GetPitch() * weaponClass_->chargePitchStart, kMinPitch, kMaxPitch);
}

bool Weapon::UpdateCharge(float) {
    if (weaponClass_ == nullptr) return true;
    const float charge = ChargeFraction();
    // Climbs as many levels as the charge has passed, several in one step if need be: with
    // thresholds of 0.3 and 0.6 ahead, a charge of 0.7 moves up two. The climb only goes up, and a
    // level that names itself as next ends it.
    for (WeaponClass* next = weaponClass_->GetNextChargeLevel();
         next != nullptr && next != weaponClass_ && charge > next->chargeThreshold; next = weaponClass_->GetNextChargeLevel())
        weaponClass_ = next;
    // The pitch ramps toward the sound's own, within 0.2 .. 4.0 (as at the start).
    if (loopVoice_.IsActive() && duration_ > 0.0f)
        loopPitch_ = std::clamp(loopVoiceRef_.GetPitch() * ((1.0f - charge) * weaponClass_->chargePitchStart + charge),
                                kMinPitch, kMaxPitch);
    // timer_ can stay beyond duration_ for many steps while the charge is held, so the flag limits
    // the sound to the first of them.
    if (timer_ > duration_ && (weaponFlags_ & kChargeDonePlayed) == 0) {
        { const Vector3 p = GetFirePoint(), v = OwnerVelocity(); weaponClass_->chargeDoneSound.Play(&p, &v); }
        weaponFlags_ |= kChargeDonePlayed;
        if ((weaponClass_->classFlags2 & WeaponClassData::kStopChargeSound) != 0) loopVoice_.Stop();
    }
    return true;
}

void Weapon::EndCharge() {
    // Classes without the flag keep the loop voice playing past the end of the charge.
    if (weaponClass_ != nullptr && (weaponClass_->classFlags2 & WeaponClassData::kStopChargeSound) != 0) loopVoice_.Stop();
}

namespace {
// The player's pause-menu option of unlimited ammunition (off until the pause menu keeps it).
bool UnlimitedAmmoOption() { return false; }
}  // namespace

void Weapon::BeginReload() {
    timer_ = 0.0f;
    // Taken from the current weaponClass_, which may be a charge level. Without a class the
    // duration is 0, so there is nothing to wait for.
    duration_ = weaponClass_ != nullptr ? weaponClass_->reloadTime : 0.0f;
    if (weaponClass_ != nullptr) {
        loopVoiceRef_ = weaponClass_->reloadSound;
        { const Vector3 p = GetFirePoint(), v = OwnerVelocity(); loopVoice_.Play(loopVoiceRef_, &p, &v); }
    }
    if (ammo_ == nullptr) return;
    // Empty here pairs with Fill in EndReload, and Unload with Reload. Both places must choose by
    // the same test, or a reload would start one way and end the other.
    if (OwnerHasPlayerIndex() && UnlimitedAmmoOption() && !IsNetworkGame()) ammo_->Empty();
    else ammo_->Unload();
}

bool Weapon::UpdateReload(float dt) {
    // The timer stands still while the weapon is put away, so a reload resumes where it stopped.
    // It is capped at the duration and cannot run past it.
    if (IsSelected()) timer_ = std::min(timer_ + dt, duration_);
    return true;
}

void Weapon::EndReload() {
    if (ammo_ != nullptr) {
        if (OwnerHasPlayerIndex() && UnlimitedAmmoOption() && !IsNetworkGame()) ammo_->Fill();
        else ammo_->Reload();
    }
    // The loop voice has carried the reload sound since BeginReload.
    loopVoice_.Stop();
}

// ---------------------------------------------------------------------------
// Sounds, zoom, skip frames

void Weapon::PlayClassSound(int32_t index) {
    // The index is noted even when it is out of range or there is no owner, and nothing plays.
    lastClassSound_ = index;
    if (owner_ == nullptr || weaponClass_ == nullptr || index < 0 || index >= WeaponClassData::kPostureSounds) return;
    extraVoiceRef_ = weaponClass_->postureSounds[index];
    { const Vector3 p = OwnerPosition(), v = OwnerVelocity(); extraVoice_.Play(extraVoiceRef_, &p, &v); }
}

float Weapon::GetSoundRange() const {
    if ((state_ == kStateIdle || state_ == kStateWaitingForAmmo) && CanFire()) return shotVoiceRef_.GetMuteDistance();
    // This test relies on the numeric order of the state constants, so a new state placed between
    // these two would report the loop sound's range as well.
    if (state_ >= kStateFiring && state_ <= kStateReloading) return loopVoiceRef_.GetMuteDistance();
    return 0.0f;
}

void Weapon::UpdateZoom(float input, float dt) {
    if (weaponClass_ == nullptr) return;
    const WeaponClass& c = *weaponClass_;
    // The step grows with the zoom itself: with a rate and input of 1 and a dt of 0.1 s, a zoom of
    // 2 gains 0.2 and a zoom of 4 gains 0.4.
    zoom_ += zoom_ * input * dt * c.zoomRate;
    if (zoom_ < c.zoomMin) zoom_ = c.zoomMin;
    else if (zoom_ > c.zoomMax) zoom_ = c.zoomMax;
    const float range = c.zoomMax - c.zoomMin;
    if (range > 0.0001f) {
        // The turn divisor is blended in a straight line: in a range of 1 to 5, a zoom of 2 gives
        // t = 0.25. A range of almost nothing would divide by zero, so it takes the divisor at the
        // maximum instead.
        const float t = (zoom_ - c.zoomMin) / range;
        turnDivisor_ = (1.0f - t) * c.turnDivisorAtMin + t * c.turnDivisorAtMax;
    } else {
        turnDivisor_ = c.turnDivisorAtMax;
    }
}

bool Weapon::ToggleZoom(bool scoped) {
    if (weaponClass_ == nullptr) return ownerScoped_ = false;
    const WeaponClass& c = *weaponClass_;
    // Only a class with two distinct zooms and no rate jumps. The first scoped call goes to the
    // maximum and returns true; the next finds zoom_ away from the minimum, falls through and
    // returns false. The exact comparison works because zoom_ was assigned from these same values.
    if (scoped && zoom_ == c.zoomMin && c.zoomMin != c.zoomMax && c.zoomRate == 0.0f) {
        zoom_ = c.zoomMax;
        turnDivisor_ = c.turnDivisorAtMax;
        return ownerScoped_ = true;
    }
    zoom_ = c.zoomMin;
    turnDivisor_ = c.turnDivisorAtMin;
    // Called with false, this enters the scope at the minimum zoom, from where UpdateZoom can move
    // a class that has a rate.
    return ownerScoped_ = !scoped;
}

bool Weapon::ZoomsInFirstPerson() const {
    if (weaponClass_ != nullptr && weaponClass_->ZoomsInFirstPerson()) return true;
    const GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (e == nullptr) return false;
    const int32_t kind = e->GetObjectKind();
    // Reached only when the class itself does not ask for it: then the entity's kind decides, and
    // no entity means no.
    return kind != 1 && kind != 4;
}

void Weapon::SetSkipFrame(bool skip) {
    weaponFlags_ = skip ? static_cast<uint8_t>(weaponFlags_ | kSkipFrame) : static_cast<uint8_t>(weaponFlags_ & ~kSkipFrame);
}

void Weapon::ClearSkipFrame() {
    weaponFlags_ &= static_cast<uint8_t>(~kSkipFrame);
    // The held time is dropped too, so the next step gets only its own dt. SetSkipFrame(false)
    // keeps it, and Run adds it.
    pendingDt_ = 0.0f;
}

// ---------------------------------------------------------------------------
// Model, flash and charge effect

void Weapon::UpdateModel(const Matrix4& mount, const BoneMatrixTable* ownerNodes, bool visible, uint32_t renderFlags,
                         bool useSecondModel) {
    if ((flags_ & kFlagHidden) != 0 || modelClass_ == nullptr) return;
    RedModel* model = useSecondModel && modelClass_->secondModel != nullptr ? modelClass_->secondModel : modelClass_->model;
    if (model == nullptr) return;
    Matrix4 m = mount;
    if (ownerNodes != nullptr) {
        const Matrix4* hand = ownerNodes->Find(modelClass_->UsesOtherHand() ? WeaponClass::kOtherHandPoint
                                                                            : WeaponClass::kHandPoint);
        // Without the hand node nothing is drawn, and matrix_ keeps its last value.
        if (hand == nullptr) return;
        m = *hand * mount;   // the hand node in the mount's frame
    }
    model->Render(&m, nullptr, 0xFFFFFFFFu, renderFlags, nullptr);
    // The model has been rendered either way; the muzzle matrix, flash and charge effect are
    // updated only for a visible weapon.
    if (!visible) return;
    matrix_ = m;
    Vector3 fire;
    D3DXVec3TransformCoord(&fire, &modelClass_->firePointOffset, &m);
    // matrix_ keeps the model's axes but sits at the fire point, so the charge effect placed by it
    // appears at the muzzle.
    matrix_.Row(3) = fire;
    matrix_.m[3][3] = 1.0f;
    const float now = GetMissionTime();
    if (flashEndTime_ > now && weaponClass_ != nullptr && weaponClass_->flashDuration > 0.0f) {
        // The flash is given the share of its time still left: 0.05 s of 0.2 s makes 0.25. The
        // test above keeps a duration of zero out of the division.
        const Vector3 dir = aimer_ != nullptr ? aimer_->GetAimDirection() : m.Row(2);
        modelClass_->DrawMuzzleFlash((flashEndTime_ - now) / weaponClass_->flashDuration, fire, dir);
    }
    if (state_ == kStateCharging && modelClass_->chargeEffect != nullptr) {
        OvEffectObject* e = chargeEffect_.Get();
        // The effect is made on the first charging frame that finds none. If that fails, the next
        // such frame tries again.
        if (e == nullptr && (e = modelClass_->chargeEffect->CreateInstance()) != nullptr) chargeEffect_.Set(e);
        if (e != nullptr) e->PlaceAtPoint(&matrix_, false);
    } else {
        ClearChargeEffect();
    }
}

// ---------------------------------------------------------------------------
// Network state

Aimer* Weapon::ChainStart(int32_t* length) const {
    *length = 0;
    // The walk cannot start at aimer_, which may stand anywhere along the chain, so the start is
    // looked up through the owner. A length of 0 goes with a null result.
    if (owner_ == nullptr || aimer_ == nullptr) return nullptr;
    // The owner's aimer of this weapon's index starts the chain the weapon's aimer walks.
    Aimer* first = nullptr;
    for (int32_t n = 0; n < owner_->GetWeaponCount() && n < 64; ++n)
        if (owner_->GetWeapon(n) == this) {
            first = owner_->GetAimer(n);
            break;
        }
    if (first == nullptr) return nullptr;
    // The count ends at kMaxChain or when the chain returns to its first aimer: a ring of three
    // gives 3.
    for (Aimer* a = first; a != nullptr && *length < AimerDesc::kMaxChain; a = a->GetNextInChain()) {
        ++*length;
        if (a->GetNextInChain() == first) break;
    }
    return first;
}

void Weapon::WriteNetState(WeaponNetBits& out) const {
    // The record carries no marks between its fields. ReadNetState must therefore test the same
    // conditions in the same order, or the bits after the first difference are read as the wrong
    // field.
    out.WriteBits(static_cast<uint32_t>(state_), 4);
    if (weaponClass_ == nullptr) return;
    if (weaponClass_->ammoPerShot > 0.0f && ammo_ != nullptr) ammo_->WriteNet(out);
    // The heat bar as energy bars travel: the depleted flag, then the value in 12 bits over [minimum,
    // threshold] while depleted, else over [0, maximum].
    if (weaponClass_->heatPerShot > 0.0f && heat_ != nullptr) {
        const EnergyBarLimits* l = heat_->GetLimits();
        const bool depleted = heat_->IsDepleted();
        // The flag goes first because the reader needs it to pick the range of the value that
        // follows.
        out.WriteBits(depleted ? 1u : 0u, 1);
        WriteQuantised(out, heat_->GetValue(), l == nullptr ? 0.0f : depleted ? l->minimum : 0.0f,
                       l == nullptr ? 0.0f : depleted ? l->threshold : l->maximum, kHeatBits);
    }
    if (state_ != kStateIdle) WriteRawFloat(out, timer_);
    const WeaponClass& c = *weaponClass_;
    if (ownerScoped_ && c.zoomMin != c.zoomMax) {
        // A class without a zoom rate knows just two zooms, so one bit is enough; others send the
        // zoom in 5 bits over their range.
        if (c.zoomRate == 0.0f) out.WriteBits(zoom_ == c.zoomMax ? 1u : 0u, 1);
        else WriteQuantised(out, zoom_, c.zoomMin, c.zoomMax, 5);
    }
    int32_t chainLength = 0;
    if (Aimer* first = ChainStart(&chainLength); first != nullptr && chainLength > 1) {
        int32_t position = 0;
        for (Aimer* a = first; a != nullptr && a != aimer_ && position < chainLength; a = a->GetNextInChain()) ++position;
        // BitsFor is given the greatest position, not the count: 2 for a chain of three. An aimer
        // that is not found in the chain is sent as position 0.
        out.WriteBits(static_cast<uint32_t>(position < chainLength ? position : 0),
                      BitsFor(static_cast<uint32_t>(chainLength - 1)));
    }
    // The barrel follows the aimer's position because the reader first switches to that aimer and
    // then asks it for its barrel count.
    if (aimer_ != nullptr) {
        const int32_t barrels = aimer_->GetBarrelCount();
        if (barrels > 1) out.WriteBits(static_cast<uint32_t>(aimer_->GetBarrel()), BitsFor(static_cast<uint32_t>(barrels - 1)));
    }
}

bool Weapon::ReadNetState(WeaponNetBits& in) {
    const int32_t state = static_cast<int32_t>(in.ReadBits(4));
    if (state >= kStateCount) return false;   // 7-15: the record is refused
    // The state is set directly, without Begin or End hooks, so the charge effect has to be
    // removed here by hand.
    state_ = state;
    if (state_ != kStateCharging) ClearChargeEffect();
    if (weaponClass_ == nullptr) return true;
    if (weaponClass_->ammoPerShot > 0.0f && ammo_ != nullptr) ammo_->ReadNet(in);
    if (weaponClass_->heatPerShot > 0.0f && heat_ != nullptr) {
        const EnergyBarLimits* l = heat_->GetLimits();
        const bool depleted = in.ReadBits(1) != 0;
        const float v = ReadQuantised(in, l == nullptr ? 0.0f : depleted ? l->minimum : 0.0f,
                                      l == nullptr ? 0.0f : depleted ? l->threshold : l->maximum, kHeatBits);
        heat_->SetFromNet(v, depleted);
    }
    // An idle weapon sends no timer, and its old value stays.
    if (state_ != kStateIdle) timer_ = ReadRawFloat(in, 0.0f);
    const WeaponClass& c = *weaponClass_;
    if (ownerScoped_ && c.zoomMin != c.zoomMax) {
        if (c.zoomRate == 0.0f) {
            const bool atMax = in.ReadBits(1) != 0;
            zoom_ = atMax ? c.zoomMax : c.zoomMin;
            turnDivisor_ = atMax ? c.turnDivisorAtMax : c.turnDivisorAtMin;
        } else {
            zoom_ = ReadQuantised(in, c.zoomMin, c.zoomMax, 5);
            // Zero input leaves the zoom within its limits as read; the call is there to bring the
            // turn divisor into line with it.
            UpdateZoom(0.0f, 0.0f);
        }
    }
    int32_t chainLength = 0;
    if (Aimer* first = ChainStart(&chainLength); first != nullptr && chainLength > 1) {
        // The bits are consumed before the position is tested, so one that is ignored does not
        // shift the fields after it.
        const int32_t position = static_cast<int32_t>(in.ReadBits(BitsFor(static_cast<uint32_t>(chainLength - 1))));
        if (position < chainLength) {   // a position beyond the chain is ignored
            Aimer* a = first;
            for (int32_t i = 0; i < position && a != nullptr; ++i) a = a->GetNextInChain();
            if (a != nullptr) aimer_ = a;
        }
    }
    if (aimer_ != nullptr) {
        const int32_t barrels = aimer_->GetBarrelCount();
        if (barrels > 1) {
            const int32_t barrel = static_cast<int32_t>(in.ReadBits(BitsFor(static_cast<uint32_t>(barrels - 1))));
            if (barrel < barrels) aimer_->SetBarrel(barrel);   // a barrel beyond the count is ignored
        }
    }
    return true;
}

const char* GetLiveWeaponClassName(const Weapon* weapon) {
    // The address is looked up before anything is read through it, so a weapon already deleted
    // gives "none", as does a class with an empty name.
    if (weapon == nullptr || !s_liveWeapons.Contains(weapon)) return "none";
    const WeaponClass* cls = weapon->GetBaseClass();
    return cls != nullptr && cls->className[0] != 0 ? cls->className : "none";
}

int32_t GetLiveWeaponClassSerial(const Weapon* weapon) {
    const WeaponClass* cls = GetLiveWeaponClass(weapon);
    // -1 stands for no weapon, one that is gone or one without a class.
    return cls != nullptr ? static_cast<int32_t>(cls->GetSerial()) : -1;
}

const WeaponClass* GetLiveWeaponClass(const Weapon* weapon) {
    // The base class is returned, so the answer does not change with the charge level.
    return weapon != nullptr && s_liveWeapons.Contains(weapon) ? weapon->GetBaseClass() : nullptr;
}

uint32_t GetWeaponClassNameHash(const WeaponClass* cls) { return cls != nullptr ? cls->GetTypeNameHash() : 0; }

