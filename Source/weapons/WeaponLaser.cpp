/*
 * Runs a beam as alternating on and off spans within one firing state. BeginFire fills beamLeft_
 * and zeroes timer_; UpdateFire then spends each time step on those two, and moves timer_ only
 * while the beam is off. Beam time goes through FireRound, which walks the aimer chain and charges
 * ammo and heat, to FireBeamSegment, which makes the ordnance. IsFireFinished reads the same two
 * counters, so how UpdateFire leaves them decides when firing ends.
 */
#include "Source/weapons/WeaponLaser.h"

#include <algorithm>

#include "Source/ai/AiFireServices.h"
#include "Source/ai/Aimer.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EntityClass.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/WeaponNetBits.h"

namespace {

// Less than this of the beam left at the end of a step is the rest of the beam.
constexpr float kMinPassTime = 1.0f / 32768.0f;
constexpr int kBeamLeftBits = 6;

bool Down(const uint32_t* word) { return word != nullptr && (*word & 1u) != 0; }

}  // namespace

bool WeaponLaserClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropCycleTime: return ParsePropertyFloat(value, &cycleTime);
        case kPropBeamTime: return ParsePropertyFloat(value, &beamTime);
        default: return WeaponClass::SetProperty(nameHash, value);
    }
}

Weapon* WeaponLaserClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) WeaponLaser(this, desc); }

float WeaponLaser::CycleLength() const {
    const WeaponLaserClass* c = GetLaserClass();
    return c != nullptr ? std::max(c->cycleTime, kMinCycleTime) : kMinCycleTime;
}

// Ammo is not tested here; UpdateFire and IsFireFinished test clip and ammo themselves beside this
// call.
bool WeaponLaser::CanFire() const { return fireButton_ != nullptr && !IsOverheated() && Down(fireButton_); }

void WeaponLaser::BeginFire() {
    const WeaponLaserClass* c = GetLaserClass();
    Weapon::BeginFire();
    timer_ = 0.0f;
    duration_ = CycleLength();
    beamLeft_ = c != nullptr ? std::max(c->beamTime, 0.0f) : 0.0f;
    // A precision laser uses up the press: the mask clears bit 0, the one Down tests, so a word of
    // 1 becomes 0x1C and CanFire is false until that bit is set again.
    if (c != nullptr && c->IsPrecision() && fireButton_ != nullptr)
        *const_cast<uint32_t*>(fireButton_) = (*fireButton_ & 0xE00000FCu) | 0x1Cu;
}

bool WeaponLaser::UpdateFire(float dt) {
    const WeaponLaserClass* c = GetLaserClass();
    if (c == nullptr) return true;
    // Deselecting cuts the beam, but the off time still runs.
    if (!IsSelected()) beamLeft_ = 0.0f;
    float r = dt;
    while (r > 0.0f) {
        if (beamLeft_ <= 0.0f) {
            const float t = std::min(duration_ - timer_, r);
            timer_ += t;
            if (timer_ >= duration_ && !c->IsPrecision()) {
                r -= t;
                // A restart keeps the rest of the step: with 0.03 s in hand and 0.01 s of off time
                // left, 0.02 s goes into the new beam.
                if (CanFire() && !IsClipEmpty() && !IsOutOfAmmo()) {
                    timer_ -= duration_;
                    if (c->cycleTime > 0.0f) {
                        Weapon::EndFire();
                        Weapon::BeginFire();
                    }
                    beamLeft_ = std::max(c->beamTime, 0.0f);
                    continue;
                }
            }
            // Without a restart the rest of the step is dropped and timer_ keeps its value, so
            // IsFireFinished can see that the off time is over.
            StopLoopVoice();
            break;
        }
        // The rest of the beam when this step would leave almost nothing of it.
        const float step = beamLeft_ - r < kMinPassTime ? beamLeft_ : r;
        FireRound(step);
        beamLeft_ = step == beamLeft_ ? 0.0f : beamLeft_ - step;
        r -= step;
    }
    return true;
}

void WeaponLaser::FireRound(float time) {
    const WeaponLaserClass* c = GetLaserClass();
    if (aimer_ == nullptr) return;
    // With a beamTime of 0.5, a step of 0.05 s is a share of 0.1, so a full beam costs each firing
    // barrel one ammoPerShot and one heatPerShot at any frame rate.
    const float share = time / c->beamTime;
    const Aimer* start = aimer_;
    for (int barrel = 0; barrel < kMaxBarrelsPerRound; ++barrel) {
        if (aimer_->CanFire()) {
            FireBeamSegment(time);
            if (ammo_ != nullptr) ammo_->Consume(c->ammoPerShot * share);
            if (heat_ != nullptr) heat_->Consume(c->heatPerShot * share);
        }
        // aimer_ itself moves along the chain; the round ends once the advance returns true with
        // the first aimer current again.
        if (aimer_->AdvanceBarrel(true, &aimer_) && aimer_ == start) break;
    }
}

void WeaponLaser::FireBeamSegment(float time) {
    const WeaponLaserClass* c = GetLaserClass();
    if (c == nullptr || c->ordnanceClass == nullptr || aimer_ == nullptr || !(c->beamTime > 0.0f)) return;
    OrdnanceDesc desc;
    desc.position = aimer_->GetFirePoint();
    desc.direction = aimer_->GetAimDirection();
    desc.charge = time / c->beamTime;
    FillShotOwner(desc);
    desc.weapon = nullptr;
    if (!ShotIsMadeHere(c->ordnanceClass, desc, matrix_)) return;
    c->ordnanceClass->CreateOrdnance(desc);
    ++segmentsFired_;
    WarnTargetOfIncomingFire(GetLockedTarget(), owner_, fireButton_ != nullptr ? *fireButton_ : 0u);
}

bool WeaponLaser::IsFireFinished() {
    return beamLeft_ <= 0.0f && timer_ >= duration_ &&
           ((weaponClass_ != nullptr && weaponClass_->IsPrecision()) || !CanFire() || IsClipEmpty() || IsOutOfAmmo());
}

bool WeaponLaser::IsMidSalvo() const {
    if (state_ != kStateFiring && state_ != kStateFiringSingle) return false;
    const float dt = GetSimDt();
    // Looks one simulation step ahead: true while beam or off time would remain after it.
    return beamLeft_ - dt > 0.0f || duration_ > timer_ + dt;
}

void WeaponLaser::BeginWaitForAmmo() {
    Weapon::BeginWaitForAmmo();
    duration_ = CycleLength();
}

void WeaponLaser::WriteNetState(WeaponNetBits& out) const {
    Weapon::WriteNetState(out);
    // ReadNetState must mirror this order, range and bit width, or the values read after it shift.
    if (const WeaponLaserClass* c = GetLaserClass()) WriteQuantised(out, beamLeft_, 0.0f, c->beamTime, kBeamLeftBits);
}

bool WeaponLaser::ReadNetState(WeaponNetBits& in) {
    if (!Weapon::ReadNetState(in)) return false;
    if (const WeaponLaserClass* c = GetLaserClass()) beamLeft_ = ReadQuantised(in, 0.0f, c->beamTime, kBeamLeftBits);
    return true;
}
