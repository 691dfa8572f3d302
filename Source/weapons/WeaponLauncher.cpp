/*
 * Puts a target lock in front of a missile shot by using the charge state as the lock time.
 * FindLockTarget gives the target of the moment, BeginCharge adopts it as the candidate, and
 * UpdateCharge and EndCharge restart the lock through FollowTarget when it changes. The candidate,
 * lockComplete_ and the inherited timer_ and duration_ carry the lock between those calls. With
 * other ordnance these steps are skipped and the base classes do the charging.
 */
#include "Source/weapons/WeaponLauncher.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Source/ai/AIUtil.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/EntityClass.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/OrdnanceMissile.h"
#include "Source/weapons/WeaponNetBits.h"

bool WeaponLauncherClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropLockTime: return ParsePropertyFloat(value, &lockTime);
        case kPropRelockEachShot: relockEachShot = std::atoi(value) != 0 ? 1 : 0; return true;
        case kPropIgnored: return true;
        case kPropOrdnance:
        case kPropOrdnance2: {
            const bool taken = WeaponCannonClass::SetProperty(nameHash, value);
            // Worked out after the cannon has handled the key, because the flag depends on the
            // ordnanceClass that call leaves behind.
            firesMissiles = ordnanceClass != nullptr && ordnanceClass->IsKindOf(OrdnanceMissileClass::kTypeId) ? 1 : 0;
            return taken;
        }
        default: return WeaponCannonClass::SetProperty(nameHash, value);
    }
}

Weapon* WeaponLauncherClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) WeaponLauncher(this, desc); }

WeaponLauncher::WeaponLauncher(WeaponLauncherClass* cls, const WeaponDesc& desc) : WeaponCannon(cls, desc) {
    // cls must not be null. Ordnance that needs no lock starts with it complete.
    lockComplete_ = cls->firesMissiles != 0 ? 0 : 1;
}

bool WeaponLauncher::FiresMissiles() const {
    const WeaponLauncherClass* c = GetLauncherClass();
    return c != nullptr && c->firesMissiles != 0;
}

GameObject* WeaponLauncher::GetLockedTarget() { return lockCandidate_.Get(); }

void WeaponLauncher::FindLockTarget(GameObject** target, int32_t* part) const {
    *target = nullptr;
    *part = -1;
    if (owner_ == nullptr) return;
    // The qualified Weapon call in this branch matters: the override returns this launcher's own
    // candidate, so a new AI target would go unnoticed.
    if (owner_->GetPlayerIndex() < 0) {
        // The AI's lock, set on the weapon itself.
        auto* self = const_cast<WeaponLauncher*>(this);
        *target = self->Weapon::GetLockedTarget();
        *part = *target != nullptr ? lockedTargetPart_ : -1;
        return;
    }
    GameObject* t = owner_->GetTarget();
    const WeaponLauncherClass* c = GetLauncherClass();
    // A damage category of 3 needs bit 3 (value 8) in trackKindMask.
    if (t == nullptr || c == nullptr || ((c->trackKindMask >> t->GetDamageCategory()) & 1u) == 0) return;
    const Vector3 from = owner_->GetAimOrigin();
    const Vector3 to = t->GetBoundCenter();
    const Vector3 gap = to - from;
    const float length = D3DXVec3Length(&gap);
    if (!(length > 0.0f)) return;
    // A cosine of 0.9 is about 26 degrees to either side of the aim; the length check above keeps
    // this division off zero.
    if (Dot(owner_->GetAimDirection(), gap / length) < kLockCone) return;
    if (!CheckLineOfSight(from, owner_->GetEntity(), to, t)) return;
    *target = t;
}

bool WeaponLauncher::IsSameLock(GameObject* target, int32_t part) {
    // No target never counts as the same lock, so FollowTarget holds the timer at 0 while there is
    // nothing to lock.
    return target != nullptr && target == lockCandidate_.Get() && part == lockCandidatePart_;
}

void WeaponLauncher::Adopt(GameObject* target, int32_t part) {
    lockCandidate_.Set(target);
    lockCandidatePart_ = part;
}

void WeaponLauncher::FollowTarget() {
    GameObject* target = nullptr;
    int32_t part = -1;
    FindLockTarget(&target, &part);
    if (IsSameLock(target, part)) return;
    timer_ = 0.0f;
    Adopt(target, part);
    lockComplete_ = 0;
}

bool WeaponLauncher::CanCharge() const {
    if (!FiresMissiles()) return WeaponCannon::CanCharge();
    GameObject* target = nullptr;
    int32_t part = -1;
    FindLockTarget(&target, &part);
    if (target == nullptr) return false;
    // A lockTime above 0 skips the cannon's own charge test. FiresMissiles has already ruled out a
    // null class.
    if (GetLauncherClass()->lockTime > 0.0f) return true;
    return WeaponCannon::CanCharge();
}

void WeaponLauncher::BeginCharge() {
    if (!FiresMissiles()) {
        WeaponCannon::BeginCharge();
        return;
    }
    Weapon::BeginCharge();
    GameObject* target = nullptr;
    int32_t part = -1;
    FindLockTarget(&target, &part);
    const WeaponLauncherClass* c = GetLauncherClass();
    duration_ = c->GetLockDuration();
    // Must come before Adopt, after which every target would match itself. With relockEachShot 0
    // and an unchanged target, the timer starts full and the lock is complete at once.
    if (c->relockEachShot != 0 || target == nullptr || !IsSameLock(target, part)) {
        timer_ = 0.0f;
        lockComplete_ = 0;
    } else {
        timer_ = duration_;
        lockComplete_ = 1;
    }
    Adopt(target, part);
}

bool WeaponLauncher::UpdateCharge(float dt) {
    if (!FiresMissiles()) return WeaponCannon::UpdateCharge(dt);
    timer_ += dt;
    if (timer_ >= duration_) {
        timer_ = duration_;
        lockComplete_ = 1;
    }
    // Runs after the timer so that a change in the finishing step still cancels: at 1.95 of 2 s, a
    // step of 0.1 completes the lock, then a new target sets timer_ to 0 and clears the flag.
    FollowTarget();
    return Weapon::UpdateCharge(dt);
}

void WeaponLauncher::EndCharge() {
    if (FiresMissiles()) FollowTarget();
    Weapon::EndCharge();
}

void WeaponLauncher::EnterIdle() {
    timer_ = 0.0f;
    lockComplete_ = FiresMissiles() ? 0 : 1;
    // Forgetting the candidate makes the next charge a fresh lock even when relockEachShot is 0.
    lockCandidate_.Clear();
    lockCandidatePart_ = -1;
    WeaponCannon::EnterIdle();
}

void WeaponLauncher::EndFire() {
    const WeaponLauncherClass* c = GetLauncherClass();
    // Just the flag drops here; the candidate stays, so GetLockedTarget can still return it.
    if (c != nullptr && c->firesMissiles != 0 && c->relockEachShot != 0) lockComplete_ = 0;
    WeaponCannon::EndFire();
}

void WeaponLauncher::WriteNetState(WeaponNetBits& out) const {
    WeaponCannon::WriteNetState(out);
    if (GetLauncherClass() == nullptr) return;
    // The candidate is not written, just whether the lock is complete, as one bit after the
    // cannon's state.
    out.WriteBits(lockComplete_ != 0 ? 1u : 0u, 1);
}

bool WeaponLauncher::ReadNetState(WeaponNetBits& in) {
    if (!WeaponCannon::ReadNetState(in)) return false;
    const WeaponLauncherClass* c = GetLauncherClass();
    if (c == nullptr) return true;
    lockComplete_ = in.ReadBits(1) != 0 ? 1 : 0;
    if (state_ == kStateCharging && c->lockTime > 0.0f) duration_ = c->lockTime;
    return true;
}
