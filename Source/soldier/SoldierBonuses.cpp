// The soldier's timed channels (offers, the frame step, awards) and its small answers to the generic object,
// controllable and damage queries.
#include "Source/soldier/EntitySoldier.h"

#include <algorithm>
#include <cmath>

#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"

namespace {

constexpr float kEndlessChannel = 300.0f;   // a longer time does not run down
constexpr float kAwardSeconds = 340.0f;
constexpr int32_t kAwardBonusScale = 8;     // channel A at 1.5
constexpr int32_t kAwardArmour = 7;         // channel B at 0.5
constexpr int32_t kChannelC = 2, kChannelD = 3;
constexpr float kMaxNoiseRadius = 50.0f;

}  // namespace

bool EntitySoldier::KeepsNoChannels() const {
    return IsHeroClass(static_cast<const EntityClass*>(soldierClass_)) ||
           (soldierClass_->SoldierFlags & EntitySoldierClass::kFlagCreature) != 0;
}

bool EntitySoldier::Offer(int32_t channel, float time, float rate) {
    TimedChannel& c = recharge_[channel & 3];
    if (KeepsNoChannels()) {
        c.time = 0.0f;
        return false;
    }
    if (!(time >= 0.0f) || !(time > c.time)) return false;   // NaN, negative or not longer: ignored
    c.time = time;
    c.rate = std::isfinite(rate) ? rate : 0.0f;
    return true;
}

void EntitySoldier::OfferRechargeA(float time, float rate) { Offer(0, time, rate); }
void EntitySoldier::OfferRechargeB(float time, float rate) { Offer(1, time, rate); }
void EntitySoldier::OfferRechargeC(float time, float rate) { Offer(kChannelC, time, rate); }
void EntitySoldier::OfferRechargeWithOwner(float time, float rate, const DamageOwner& owner) {
    if (Offer(kChannelD, time, rate)) rechargeOwner_ = owner;
}

void EntitySoldier::UpdateRecharge(float dt) {
    if (!IsAlive()) {
        StopAllEffects();
        for (TimedChannel& c : recharge_) c.time = 0.0f;
        return;
    }
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (KeepsNoChannels()) {
        for (TimedChannel& c : recharge_) c.time = 0.0f;
    } else if (Character* ch = GetCharacter(); ch != nullptr && ch->GetAwards() != nullptr) {
        const CharacterAwards* awards = ch->GetAwards();
        if (awards->IsAwardActive(kAwardBonusScale)) recharge_[0] = {kAwardSeconds, 1.5f};
        if (awards->IsAwardActive(kAwardArmour)) recharge_[1] = {kAwardSeconds, 0.5f};
    }
    for (int32_t i = 0; i < 4; ++i) {
        TimedChannel& c = recharge_[i];
        if (c.time <= kEndlessChannel) c.time -= dt;
        if (c.time < 0.0f) c.time = 0.0f;
        if (!(c.time > 0.0f) || !IsAlive()) continue;
        if (i == kChannelC) {
            SetHealth(std::min(GetMaxHealth(), GetHealth() + c.rate * dt), true);
        } else if (i == kChannelD && c.rate != 0.0f) {
            const DamageDesc d(rechargeOwner_, c.rate * dt);
            ApplyDamage(&d, kDamageShieldAndHealth);
        }
    }
    if (IsAlive()) UpdateRechargeEffects();
}

float EntitySoldier::GetDamageMultiplier(int32_t part) {
    const float m = GameObject::GetDamageMultiplier(part);
    return recharge_[1].time > 0.0f ? m * recharge_[1].rate : m;
}

float EntitySoldier::GetNoiseRadius() const {
    const int32_t slot = GetCurrentWeaponSlot();
    const Weapon* w = slot >= 0 && slot < kMaxWeapons ? weapons_[slot] : nullptr;
    float weaponNoise = w != nullptr ? 0.5f * w->GetSoundRange() : 0.0f;
    if (!std::isfinite(weaponNoise)) weaponNoise = 0.0f;
    float moving = D3DXVec3Length(&velocity_) * soldierClass_->NoiseSpeedScale;
    moving = std::isfinite(moving) ? std::clamp(moving, 0.0f, kMaxNoiseRadius) : 0.0f;
    return std::max(weaponNoise, moving);
}

float EntitySoldier::GetBonusScale() const { return recharge_[0].time > 0.0f ? recharge_[0].rate : 1.0f; }

void EntitySoldier::GetPartPoint(Vector3& out, const Vector3&, const Vector3&, int32_t) {
    const int32_t posture = GetPosture();
    out = Transform(soldierClass_->PostureCentre[posture < 3 ? posture : 0], GetMatrix());
}

float EntitySoldier::GetMaxSpeed() const { return soldierClass_->MaxSpeed; }
float EntitySoldier::GetMaxStrafeSpeed() const { return soldierClass_->MaxStrafeSpeed; }

float EntitySoldier::GetStanceFactor() const {
    switch (state_) {
    case SoldierState::Stand:
    case SoldierState::Sprint: return 0.0f;
    case SoldierState::Prone: return 0.5f;
    default: return 0.25f;
    }
}

bool EntitySoldier::IsActive() const {
    if (!IsAlive()) return false;
    const int32_t slot = GetCurrentWeaponSlot();
    const Weapon* w = slot >= 0 && slot < kMaxWeapons ? weapons_[slot] : nullptr;
    if (w == nullptr || !w->IsPrimaryCapable()) return false;
    const WeaponClass* cls = w->GetClass();
    const bool onlyZoomed = cls != nullptr && (cls->classFlags & WeaponClassData::kZoomFirstPerson) != 0;
    return !onlyZoomed || aimRecord_.zoomStep == 1;
}

int32_t EntitySoldier::GetLevel(int32_t kind) const {
    if (kind != 3) return 1;
    Character* c = GetCharacter();
    const CharacterAwards* awards = c != nullptr ? c->GetAwards() : nullptr;
    return awards != nullptr ? awards->GetCareerRank() + 1 : 4;
}

void EntitySoldier::SoldierHook(int32_t index) {
    if (index >= 0 && index < 7) soldierClass_->Sounds[index].Play(&GetMatrix().Row(3), &velocity_);
}

void EntitySoldier::NetSetPlacement(const Matrix4& matrix, const Vector3& velocity) {
    SetMatrix(matrix);
    velocity_ = velocity;
    if (IsInScene()) {
        RemoveFromScene();
        AddToScene();
    }
}
