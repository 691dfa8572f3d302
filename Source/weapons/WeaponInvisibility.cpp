/*
 * Drives a cloak whose level is passed to the owning soldier. Firing switches cloakActive_, and
 * UpdateCloak, run from the idle, fire and reload updates, then charges time or energy and moves
 * cloakLevel_ towards a target set by the owner's speed. cloakHeld_ stops the countdown; MakeTimed
 * clears it, so a held or toggled cloak lasts one more cloakDuration after release or deselection.
 * Ending a cloak clears the flags but not the level, which fades over later updates.
 */
#include "Source/weapons/WeaponInvisibility.h"

#include <algorithm>
#include <cmath>

#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/weapons/WeaponNetBits.h"
#include "base/RandomGenerator.h"

namespace {

constexpr int32_t kSoldierKind = 1;

struct ModeWord {
    uint32_t hash;
    int32_t mode;
};
constexpr ModeWord kModeWords[] = {
    {0x01FCF9B4u, WeaponInvisibilityClassData::kTimed},   {0x350CA8AFu, WeaponInvisibilityClassData::kTimed},
    {0x340CA71Cu, WeaponInvisibilityClassData::kToggled}, {0x40296205u, WeaponInvisibilityClassData::kToggled},
    {0x370CABD5u, WeaponInvisibilityClassData::kHeld},    {0xADC649B8u, WeaponInvisibilityClassData::kHeld},
};

// A press just made reads 3 and a release 2; a button that simply stays down reads 1 and matches
// neither.
bool PressedNow(const uint32_t* word) { return word != nullptr && (*word & 3u) == 3u; }
bool ReleasedNow(const uint32_t* word) { return word != nullptr && (*word & 3u) == 2u; }

bool ReadFinite(const char* value, float* out) {
    float v = 0.0f;
    // Infinities and NaN are refused before the store, so a bad value leaves the default or
    // inherited one in place.
    if (!ParsePropertyFloat(value, &v) || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

}  // namespace

bool WeaponInvisibilityClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropCloakMode:
            // An unknown word leaves the mode unchanged, yet the property still counts as handled.
            for (const ModeWord& w : kModeWords)
                if (w.hash == HashName(value)) cloakMode = w.mode;
            return true;
        case kPropFastCloakLevel: return ReadFinite(value, &fastCloakLevel);
        case kPropSlowCloakLevel: return ReadFinite(value, &slowCloakLevel);
        case kPropFastSpeed: return ReadFinite(value, &fastSpeed);
        case kPropSlowSpeed: return ReadFinite(value, &slowSpeed);
        case kPropCloakRiseRate: return ReadFinite(value, &cloakRiseRate);
        case kPropCloakFallRate: return ReadFinite(value, &cloakFallRate);
        case kPropCloakDuration: return ReadFinite(value, &cloakDuration);
        case kPropFlickerDrop: return ReadFinite(value, &flickerDrop);
        case kPropFlickerMinTime: return ReadFinite(value, &flickerMinTime);
        case kPropFlickerMaxTime: return ReadFinite(value, &flickerMaxTime);
        case kPropActivationTime: return ReadFinite(value, &activationTime);
        case kPropActivationCost: return ReadFinite(value, &activationCost);
        default: return WeaponClass::SetProperty(nameHash, value);
    }
}

Weapon* WeaponInvisibilityClass::NewWeapon(const WeaponDesc& desc) {
    return new (std::nothrow) WeaponInvisibility(this, desc);
}

WeaponInvisibility::WeaponInvisibility(WeaponInvisibilityClass* cls, const WeaponDesc& desc) : Weapon(cls, desc) {
    const GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    // Starts at the present health so that the first UpdateCloak does not take the difference from
    // zero for a change and reset the level.
    lastHealth_ = e != nullptr ? e->GetHealth() : 0.0f;
}

EnergyBar* WeaponInvisibility::OwnerEnergy() const { return owner_ != nullptr ? owner_->GetEnergyBar() : nullptr; }

float WeaponInvisibility::OwnerEnergyValue() const {
    const EnergyBar* bar = OwnerEnergy();
    return bar != nullptr ? bar->GetValue() : 0.0f;
}

void WeaponInvisibility::EndCloak() {
    cloakHeld_ = cloakActive_ = 0;
    cloakTimeLeft_ = 0.0f;
}

// Starts the countdown at the full duration, also for a cloak already counting. A toggled or held
// cloak goes on paying energy during it, since UpdateCloak goes by the class's mode.
void WeaponInvisibility::MakeTimed() {
    if (cloakActive_ == 0) return;
    cloakTimeLeft_ = GetCloakClass() != nullptr ? GetCloakClass()->cloakDuration : 0.0f;
    cloakHeld_ = 0;
}

void WeaponInvisibility::LoseInvisibility() {
    ++losses_;
    EndCloak();
}

void WeaponInvisibility::Deselect(int32_t ignored, int32_t how) {
    MakeTimed();
    Weapon::Deselect(ignored, how);
}

bool WeaponInvisibility::UpdateIdle(float dt) {
    UpdateCloak(dt);
    return Weapon::UpdateIdle(dt);
}

void WeaponInvisibility::BeginFire() {
    const WeaponInvisibilityClass* c = GetCloakClass();
    timer_ = 0.0f;
    if (c == nullptr) return;
    // Only switching on costs anything here. With an activationCost of 20 and an energyCost of 5,
    // a timed cloak pays 25 now and no more, while the other modes pay 20 now and 5 per second in
    // UpdateCloak.
    if (cloakActive_ == 0) {
        if (EnergyBar* bar = OwnerEnergy()) {
            bar->Consume(c->activationCost);
            if (c->cloakMode == WeaponInvisibilityClassData::kTimed) bar->Consume(c->energyCost);
        }
    }
    // A second press ends a timed or toggled cloak, but only for an owner with a player index. A
    // held cloak still counting down passes on instead and is renewed by UpdateFire without a new
    // activation cost.
    if (c->cloakMode != WeaponInvisibilityClassData::kHeld && cloakActive_ != 0) {
        if (!OwnerHasPlayerIndex()) return;
        EndCloak();
        activated_ = 1;
        // Clears the low bits so that PressedNow fails and this press cannot switch the cloak
        // straight on again.
        if (fireButton_ != nullptr) *const_cast<uint32_t*>(fireButton_) = (*fireButton_ & ~0x13u) | 0x0Cu;
        duration_ = 0.0f;
        return;
    }
    flags_ |= kFlagShotFired;
    duration_ = c->activationTime;
    Weapon::BeginFire();
}

bool WeaponInvisibility::UpdateFire(float dt) {
    const WeaponInvisibilityClass* c = GetCloakClass();
    timer_ += dt;
    // Deselection before the activation time marks the firing as done without a cloak; a timed
    // cloak still comes on.
    if (!IsSelected() && Mode() != WeaponInvisibilityClassData::kTimed) activated_ = 1;
    // activated_ limits this to once per firing; EndFire clears it for the next press.
    if (c != nullptr && activated_ == 0 && timer_ >= c->activationTime) {
        cloakTimeLeft_ = c->cloakDuration;
        cloakActive_ = 1;
        cloakHeld_ = c->cloakMode == WeaponInvisibilityClassData::kTimed ? 0 : 1;
        activated_ = 1;
    }
    UpdateCloak(dt);
    return true;
}

void WeaponInvisibility::EndFire() {
    // Letting go of a held cloak does not drop it at once: it stays for cloakDuration while its
    // energy lasts.
    if (Mode() == WeaponInvisibilityClassData::kHeld) MakeTimed();
    activated_ = 0;
    Weapon::EndFire();
}

bool WeaponInvisibility::UpdateReload(float dt) {
    // Timer and duration stand for energy here, not seconds: a bar at 15 against a cost of 30
    // shows as 0.15 of 0.30, half way.
    timer_ = OwnerEnergyValue() / 100.0f;
    duration_ = GetCloakClass() != nullptr ? GetCloakClass()->activationCost / 100.0f : 0.0f;
    UpdateCloak(dt);
    return true;
}

void WeaponInvisibility::BeginWaitForAmmo() {
    EndCloak();
    Weapon::BeginWaitForAmmo();
}

bool WeaponInvisibility::CanFire() const {
    return fireButton_ != nullptr && !IsOutOfAmmo() && activated_ == 0 && PressedNow(fireButton_);
}

bool WeaponInvisibility::IsFireFinished() {
    if (activated_ == 0) return false;
    // A held cloak keeps the firing open until the button is let go, or until the energy runs out.
    if (Mode() == WeaponInvisibilityClassData::kHeld && !IsOutOfAmmo()) return ReleasedNow(fireButton_);
    return true;
}

bool WeaponInvisibility::IsClipEmpty() const {
    // A running cloak has already paid its activation, so a low bar does not make it count as
    // empty.
    if (cloakActive_ != 0) return false;
    const WeaponInvisibilityClass* c = GetCloakClass();
    return c != nullptr && c->activationCost > 0.0f && OwnerEnergyValue() < c->activationCost;
}

bool WeaponInvisibility::IsOutOfAmmo() const {
    const WeaponInvisibilityClass* c = GetCloakClass();
    if (c == nullptr) return false;
    const EnergyBar* bar = OwnerEnergy();
    // An empty bar counts even while the cloak runs, provided the class uses energyCost. The
    // shortfall for activation below counts only in the idle state and with no cloak on.
    if (bar != nullptr && bar->IsDepleted() && c->energyCost > 0.0f) return true;
    if (cloakActive_ != 0) return false;
    return c->activationCost > 0.0f && OwnerEnergyValue() < c->activationCost && state_ == kStateIdle;
}

// The checks that can end the cloak come before the level step, so one that ends in this update
// starts to fade in the same update.
void WeaponInvisibility::UpdateCloak(float dt) {
    const WeaponInvisibilityClass* c = GetCloakClass();
    GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (c == nullptr || e == nullptr) return;
    const Character* character = owner_->GetCharacter();
    if (character != nullptr && character->GetCarriedFlag() != nullptr) EndCloak();
    // Any change of health, healing included, drops the level to 0. The cloak itself stays on and
    // climbs back at the rise rate.
    if (e->GetHealth() != lastHealth_) {
        lastHealth_ = e->GetHealth();
        cloakLevel_ = 0.0f;
    }
    if (cloakActive_ != 0 && cloakHeld_ == 0) {
        cloakTimeLeft_ -= dt;
        if (cloakTimeLeft_ < 0.0f) EndCloak();
    }
    if (cloakActive_ != 0 && c->cloakMode != WeaponInvisibilityClassData::kTimed) {
        EnergyBar* bar = OwnerEnergy();
        // A missing bar or a refused payment ends the cloak.
        if (bar == nullptr || !bar->Consume(c->energyCost * dt)) EndCloak();
    }
    if (cloakActive_ != 0) {
        const Vector3& v = e->GetVelocity();
        // Speeds are compared as squares, which spares the square root.
        const float s2 = v.x * v.x + v.y * v.y + v.z * v.z;
        const float fast2 = c->fastSpeed * c->fastSpeed, slow2 = c->slowSpeed * c->slowSpeed;
        float target = c->slowCloakLevel;
        if (s2 > fast2) {
            target = c->fastCloakLevel;
        } else if (s2 > slow2 && fast2 > slow2) {
            // Blends by squared speed. With slowSpeed 2, fastSpeed 6 and a speed of 4, f is 20 /
            // 32 = 0.625 and the slow level weighs 0.39; levels of 1.0 slow and 0.2 fast give
            // about 0.51. The test above keeps the divisor positive.
            const float f = (fast2 - s2) / (fast2 - slow2);
            target = (1.0f - f * f) * c->fastCloakLevel + f * f * c->slowCloakLevel;
        }
        // Clamping to the target on both sides stops a long step from overshooting it.
        if (cloakLevel_ < target) cloakLevel_ = std::min(cloakLevel_ + c->cloakRiseRate * dt, target);
        else cloakLevel_ = std::max(cloakLevel_ - c->cloakFallRate * dt, target);
        // Runs after the approach step so the drop shows in this update's level, which then climbs
        // again. When the maximum time is not above the minimum, the interval is fixed at the
        // minimum.
        if (c->flickerDrop > 0.0f) {
            flickerTimer_ -= dt;
            if (flickerTimer_ <= 0.0f) {
                cloakLevel_ = std::max(cloakLevel_ - c->flickerDrop, 0.0f);
                flickerTimer_ = c->flickerMaxTime > c->flickerMinTime
                                    ? c->flickerMinTime + (c->flickerMaxTime - c->flickerMinTime) * RandomFloat()
                                    : c->flickerMinTime;
            }
        }
    } else {
        cloakLevel_ = std::max(cloakLevel_ - c->cloakFallRate * dt, 0.0f);
    }
    // Guards the cast below: for other kinds of entity the level is worked out but handed to
    // nothing.
    if (e->GetObjectKind() == kSoldierKind && e->IsKindOf(HashName("EntitySoldier")))
        static_cast<EntitySoldier*>(e)->SetInvisibility(cloakLevel_);
}

void WeaponInvisibility::WriteNetState(WeaponNetBits& out) const {
    Weapon::WriteNetState(out);
    // Only these two flags follow the base state, in the order ReadNetState takes them. Level,
    // countdown and cloakHeld_ are not sent, so the reader keeps its own.
    out.WriteBits(activated_, 1);
    out.WriteBits(cloakActive_, 1);
}

bool WeaponInvisibility::ReadNetState(WeaponNetBits& in) {
    if (!Weapon::ReadNetState(in)) return false;
    activated_ = static_cast<uint8_t>(in.ReadBits(1));
    cloakActive_ = static_cast<uint8_t>(in.ReadBits(1));
    // The activation time comes from the class, not the stream.
    if (state_ == kStateFiring && GetCloakClass() != nullptr) duration_ = GetCloakClass()->activationTime;
    return true;
}
