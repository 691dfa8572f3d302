/*
 * Runs a throw as one timed firing: BeginFire fixes strength, style and duration, UpdateFire
 * counts timer_ up to the release time and calls ThrowGrenade at most once, and IsFireFinished
 * waits out the recovery. With a charge time, BeginCharge and UpdateCharge come first and use the
 * same timer_, so its value must survive until BeginFire has read it. released_ marks the throw as
 * done or dropped. The network state carries the flags and the strength, while the reader rebuilds
 * throw index and duration from state and posture.
 */
#include "Source/weapons/WeaponGrenade.h"

#include <algorithm>
#include <cmath>

#include "Source/ai/AiFireServices.h"
#include "Source/ai/Aimer.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/WeaponNetBits.h"
#include "Source/weapons/WeaponPools.h"
#include "base/MemoryPool.h"

namespace {

constexpr uint32_t kSoldierTypeId = HashName("EntitySoldier");

// Bit 0 is set while the button is down; the value 2 in the low two bits is a button just let go.
// A null word counts as neither.
bool Released(const uint32_t* word) { return word != nullptr && (*word & 3u) == 2u; }
bool Down(const uint32_t* word) { return word != nullptr && (*word & 1u) != 0; }

bool ReadTime(const char* value, float* out) { return ParsePropertyFloat(value, out); }

}  // namespace

bool WeaponGrenadeClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropRecoveryTime:
            if (!ReadTime(value, &recoveryTime)) return false;
            // Written as a negated test so that a NaN, which fails each comparison, also ends up
            // at the minimum.
            if (!(recoveryTime >= kMinRecoveryTime)) recoveryTime = kMinRecoveryTime;
            return true;
        case kPropReleaseTime: return ReadTime(value, &releaseTimes[0]);
        // Overwrites all three times, so order matters: 0.4 here and then 0.6 for prone gives 0.4,
        // 0.4, 0.6, while the reverse order leaves 0.4 everywhere.
        case kPropReleaseTimes:
            if (!ReadTime(value, &releaseTimes[1])) return false;
            releaseTimes[0] = releaseTimes[2] = releaseTimes[1];
            return true;
        case kPropProneReleaseTime: return ReadTime(value, &releaseTimes[kProneThrow]);
        case kPropThrowLift: return ReadTime(value, &throwLift);
        case kPropChargeTime: return ReadTime(value, &chargeTime);
        case kPropHideWhileFiring: hideWhileFiring = std::atoi(value) != 0 ? 1 : 0; return true;
        case kPropThrowStyle: {
            const int v = std::atoi(value);
            // Only 0 and 1 fix a style. Values such as 2, -3 or 129 become -1, which lets the
            // strength choose; text that is no number reads as 0 and so fixes style 0.
            throwStyle = (v & 0x80) != 0 || v > 1 || v < 0 ? int8_t{-1} : static_cast<int8_t>(v);
            return true;
        }
        default: return WeaponClass::SetProperty(nameHash, value);
    }
}

bool WeaponGrenadeClass::Resolve() {
    if (!WeaponClass::Resolve()) return false;
    for (int style = 0; style < 2; ++style) {
        Vector3 point;
        // The sample is taken at the style's release time, so the times must be set before this
        // runs; changing them later leaves the hand points as they were.
        if (!SampleHandPoint(kStyleActions[style], releaseTimes[style], &point)) continue;
        // The other hand throws from its height and depth on the body's centre line.
        handPoints[style] = UsesOtherHand() ? Vector3(0.0f, point.y, point.z) : point;
    }
    return true;
}

Weapon* WeaponGrenadeClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) WeaponGrenade(this, desc); }

// ---------------------------------------------------------------------------
// The throw

bool WeaponGrenade::CanFire() const {
    const WeaponGrenadeClass* c = GetGrenadeClass();
    if (c == nullptr || fireButton_ == nullptr || IsOverheated()) return false;
    // A charged throw starts when the button is let go, an uncharged one while it is down, so
    // holding the button allows throw after throw.
    return c->chargeTime > 0.0f ? Released(fireButton_) : Down(fireButton_);
}

bool WeaponGrenade::CanCharge() const {
    const WeaponGrenadeClass* c = GetGrenadeClass();
    return c != nullptr && c->chargeTime > 0.0f && Down(fireButton_);
}

void WeaponGrenade::BeginCharge() {
    timer_ = 0.0f;
    duration_ = GetGrenadeClass() != nullptr ? GetGrenadeClass()->chargeTime : 0.0f;
    Weapon::BeginCharge();
}

bool WeaponGrenade::UpdateCharge(float dt) {
    // Held at the full charge, so a longer hold adds no strength: with a chargeTime of 2, five
    // seconds still leave the timer at 2.
    timer_ = std::min(timer_ + dt, duration_);
    Weapon::UpdateCharge(dt);
    return true;
}

void WeaponGrenade::BeginFire() {
    const WeaponGrenadeClass* c = GetGrenadeClass();
    if (c == nullptr) return;
    if (c->hideWhileFiring != 0) flags_ |= kFlagHidden;
    released_ = 0;
    // Must come before timer_ is reset below. With a chargeTime of 2, a timer of 0.5 gives 0.25
    // and style 0, while 1.0 gives 0.5 and style 1, as the limit is 0.4. Without a charge time the
    // strength is 1, so an unfixed style is 1.
    throwStrength_ = c->chargeTime > 0.0f ? std::clamp(timer_ / c->chargeTime, 0.0f, 1.0f) : 1.0f;
    const int32_t style = c->throwStyle >= 0 ? c->throwStyle : throwStrength_ > kStyleOneStrength ? 1 : 0;
    // Style 0 becomes kStateFiring and style 1 kStateFiringSingle, which ReadNetState maps back. A
    // prone throw keeps its style in the state but takes its times and hand point from index 2.
    state_ = style + 1;
    throwIndex_ = static_cast<uint8_t>(GetPostureCode() == 2 ? WeaponGrenadeClassData::kProneThrow : style);
    timer_ = 0.0f;
    flags_ |= kFlagShotFired;
    releasePending_ = 1;
    // With the default times, style 1 lasts 0.36 + 0.125 = 0.485 seconds and a prone throw 0.709.
    duration_ = c->releaseTimes[throwIndex_] + c->recoveryTime;
    // Clears the two low bits of the shared button word, so neither Down nor Released holds and
    // the same press cannot start another throw.
    if (c->IsPrecision() && fireButton_ != nullptr)
        *const_cast<uint32_t*>(fireButton_) = (*fireButton_ & 0xE00000FCu) | 0x1Cu;
}

bool WeaponGrenade::UpdateFire(float dt) {
    const WeaponGrenadeClass* c = GetGrenadeClass();
    timer_ += dt;
    if (!IsSelected()) released_ = 1;   // deselected before the release: no throw
    // Before the release time, and again after the release, only the timer advances.
    if (c == nullptr || released_ != 0 || timer_ < c->releaseTimes[throwIndex_]) return true;
    const bool ammo = ammo_ == nullptr || ammo_->HasAmmoFor(c->ammoPerShot);
    const bool heat = c->heatPerShot <= 0.0f || heat_ == nullptr || !heat_->IsDepleted();
    // Ammunition and heat are spent only when the throw reports success. A refused throw is not
    // tried again: released_ is set either way and the recovery runs out as usual.
    if (ammo && heat && ThrowGrenade()) {
        if (ammo_ != nullptr) ammo_->Consume(c->ammoPerShot);
        if (heat_ != nullptr) heat_->Consume(c->heatPerShot);
    }
    releasePending_ = 0;
    released_ = 1;
    return true;
}

// Returns false only without a class or an ordnance class. A shot that is not to be made here
// still returns true, so UpdateFire charges for it all the same.
bool WeaponGrenade::ThrowGrenade() {
    const WeaponGrenadeClass* c = GetGrenadeClass();
    if (c == nullptr || c->ordnanceClass == nullptr) return false;
    if (!IsNetworkGame()) PlayFireSounds(false);
    OrdnanceDesc desc;
    GameObject* entity = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (entity != nullptr) {
        Vector3 p = c->handPoints[throwIndex_];
        if (entity->IsKindOf(kSoldierTypeId)) {
            const EntitySoldierClass* sc = static_cast<EntitySoldier*>(entity)->GetSoldierClass();
            // Scaled while still in the owner's frame, so the point moves out from the entity's
            // origin: a height of 1.4 at scale 1.5 becomes 2.1.
            if (sc != nullptr && sc->SkeletonScale != 1.0f) p *= sc->SkeletonScale;
        }
        D3DXVec3TransformCoord(&desc.position, &p, &entity->GetMatrix());
    } else {
        desc.position = GetFirePoint();
    }
    Vector3 direction = aimer_ != nullptr ? aimer_->GetAimDirection() : Vector3(0.0f, 0.0f, 1.0f);
    // Only owners with a player index get the lift. Aiming along (0, 0, 1) with a lift of 0.3
    // gives about (0, 0.287, 0.958) once brought back to unit length; a zero vector is left alone
    // to avoid the division.
    if (OwnerHasPlayerIndex()) {
        direction.y += c->throwLift;
        const float length = D3DXVec3Length(&direction);
        if (length > 0.0f) direction *= 1.0f / length;
    }
    desc.direction = direction;
    desc.charge = throwStrength_;
    FillShotOwner(desc);
    desc.weapon = this;
    if (!ShotIsMadeHere(c->ordnanceClass, desc, matrix_)) return true;
    c->ordnanceClass->CreateOrdnance(desc);
    if (c->releaseTimes[throwIndex_] > 0.0f) flags_ &= ~kFlagShotFired;
    WarnTargetOfIncomingFire(GetLockedTarget(), owner_, fireButton_ != nullptr ? *fireButton_ : 0u);
    return true;
}

// Keeps the base call from changing kFlagShotFired, which BeginFire raises and ThrowGrenade lowers
// on their own timing.
void WeaponGrenade::MarkShotFired() {
    const uint32_t kept = flags_ & kFlagShotFired;
    Weapon::MarkShotFired();
    flags_ = (flags_ & ~kFlagShotFired) | kept;
}

bool WeaponGrenade::IsFireFinished() {
    // After the recovery a precision weapon is finished at once. Any other stays in the firing
    // while the trigger still permits a throw, unless the clip or the ammunition has run out.
    return released_ != 0 && timer_ >= duration_ &&
           ((weaponClass_ != nullptr && weaponClass_->IsPrecision()) || !CanFire() || IsClipEmpty() || IsOutOfAmmo());
}

bool WeaponGrenade::IsMidSalvo() const {
    if (state_ != kStateFiring && state_ != kStateFiringSingle) return false;
    // Turns false one simulation step before the firing's end, not at the end itself.
    return released_ == 0 || duration_ > timer_ + GetSimDt();
}

void WeaponGrenade::EndReload() {
    flags_ &= ~kFlagHidden;
    Weapon::EndReload();
}

void WeaponGrenade::BeginWaitForAmmo() {
    Weapon::BeginWaitForAmmo();
    // Set after the base call so that this duration is the one that stands.
    if (const WeaponGrenadeClass* c = GetGrenadeClass()) duration_ = c->recoveryTime;
}

// ---------------------------------------------------------------------------
// Network state

void WeaponGrenade::WriteNetState(WeaponNetBits& out) const {
    Weapon::WriteNetState(out);
    if (weaponClass_ == nullptr) return;
    // Order and widths must match ReadNetState. Without a class neither side handles these fields.
    out.WriteBits(released_ != 0 ? 1u : 0u, 1);
    out.WriteBits(releasePending_ != 0 ? 1u : 0u, 1);
    WriteQuantised(out, throwStrength_, 0.0f, 1.0f, 8);
}

bool WeaponGrenade::ReadNetState(WeaponNetBits& in) {
    // Taken before the base read, which can replace the state and timer it depends on.
    const bool wasMidSalvo = IsMidSalvo();
    if (!Weapon::ReadNetState(in)) return false;
    const WeaponGrenadeClass* c = GetGrenadeClass();
    if (c == nullptr) return true;
    released_ = static_cast<uint8_t>(in.ReadBits(1));
    const bool pending = in.ReadBits(1) != 0;
    throwStrength_ = ReadQuantised(in, 0.0f, 1.0f, 8);
    // Raises the flag only for a throw that was not already under way here, so a locally started
    // one is not marked twice.
    if (pending && (flags_ & kFlagShotFired) == 0 && !wasMidSalvo) flags_ |= kFlagShotFired;
    const bool prone = GetPostureCode() == 2;
    switch (state_) {
        case kStateCharging: duration_ = c->chargeTime; break;
        case kStateReloading: duration_ = c->reloadTime; break;
        case kStateFiring:
        case kStateFiringSingle: {
            // Neither the index nor the duration is in the stream, so both are derived again from
            // the state and the current posture.
            const int i = prone ? WeaponGrenadeClassData::kProneThrow : state_ == kStateFiring ? 0 : 1;
            throwIndex_ = static_cast<uint8_t>(i);
            duration_ = c->releaseTimes[i] + c->recoveryTime;
            break;
        }
        default: break;
    }
    return true;
}
