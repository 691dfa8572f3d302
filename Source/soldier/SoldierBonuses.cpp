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

// Caps the noise of movement only; weapon noise may exceed it.
constexpr float kMaxNoiseRadius = 50.0f;

}  // namespace

// True for hero classes and creatures: their offers are refused and their channels cleared each
// step.
bool EntitySoldier::KeepsNoChannels() const {
    return IsHeroClass(static_cast<const EntityClass*>(soldierClass_)) ||
           (soldierClass_->SoldierFlags & EntitySoldierClass::kFlagCreature) != 0;
}

// A refused offer also ends whatever time the channel had left.
bool EntitySoldier::Offer(int32_t channel, float time, float rate) {
    if (KeepsNoChannels()) {
        recharge_.At(channel).time = 0.0f;
        return false;
    }
    return recharge_.Offer(channel, time, rate);
}

void EntitySoldier::OfferRechargeA(float time, float rate) { Offer(TimedChannels::kDealt, time, rate); }
void EntitySoldier::OfferRechargeB(float time, float rate) { Offer(TimedChannels::kTaken, time, rate); }
void EntitySoldier::OfferRechargeC(float time, float rate) { Offer(TimedChannels::kHeal, time, rate); }
void EntitySoldier::OfferRechargeWithOwner(float time, float rate, const DamageOwner& owner) {
    // Burn carries its owner and so bypasses Offer, which is why the same refusal is repeated
    // here.
    if (KeepsNoChannels()) {
        recharge_.At(TimedChannels::kBurn).time = 0.0f;
        return;
    }
    recharge_.OfferBurn(time, rate, owner);
}

void EntitySoldier::UpdateRecharge(float dt) {
    if (!IsAlive()) {
        StopAllEffects();
        recharge_.Clear();
        return;
    }
    // Awards are applied before the step, so they count in this frame's channel update.
    if (KeepsNoChannels()) recharge_.Clear();
    else recharge_.ApplyAwards(GetCharacter());
    recharge_.Step(dt, *this);
    // The step is given the soldier itself, so life is tested again before effects are updated.
    if (IsAlive()) UpdateRechargeEffects();
}

float EntitySoldier::GetDamageMultiplier(int32_t part) {
    const float m = GameObject::GetDamageMultiplier(part);
    return m * recharge_.ScaleOf(TimedChannels::kTaken);
}

// The louder source wins; they are not added. A sound range of 80 gives 40, and a speed of 6 with
// a scale of 2 gives 12, so the radius is 40. Values that are not finite count as silence.
float EntitySoldier::GetNoiseRadius() const {
    const int32_t slot = GetCurrentWeaponSlot();
    const Weapon* w = slot >= 0 && slot < kMaxWeapons ? weapons_[slot] : nullptr;
    float weaponNoise = w != nullptr ? 0.5f * w->GetSoundRange() : 0.0f;
    if (!std::isfinite(weaponNoise)) weaponNoise = 0.0f;
    float moving = D3DXVec3Length(&velocity_) * soldierClass_->NoiseSpeedScale;
    moving = std::isfinite(moving) ? std::clamp(moving, 0.0f, kMaxNoiseRadius) : 0.0f;
    return std::max(weaponNoise, moving);
}

float EntitySoldier::GetBonusScale() const { return recharge_.ScaleOf(TimedChannels::kDealt); }

// The passed points and part are ignored: the answer is the posture's centre in world space, with
// postures of 3 and above using the first.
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
    // Crouching, airborne and all other states share this middle value.
    default: return 0.25f;
    }
}

// Needs a living soldier with a primary-capable weapon in hand. A weapon with the first-person
// zoom flag counts only while the zoom step is exactly 1.
bool EntitySoldier::IsActive() const {
    if (!IsAlive()) return false;
    const int32_t slot = GetCurrentWeaponSlot();
    const Weapon* w = slot >= 0 && slot < kMaxWeapons ? weapons_[slot] : nullptr;
    if (w == nullptr || !w->IsPrimaryCapable()) return false;
    const WeaponClass* cls = w->GetClass();
    const bool onlyZoomed = cls != nullptr && (cls->classFlags & WeaponClassData::kZoomFirstPerson) != 0;
    return !onlyZoomed || aimRecord_.zoomStep == 1;
}

// Only kind 3 depends on the character: career rank 2 gives level 3, and a soldier without awards
// gets 4.
int32_t EntitySoldier::GetLevel(int32_t kind) const {
    if (kind != 3) return 1;
    Character* c = GetCharacter();
    const CharacterAwards* awards = c != nullptr ? c->GetAwards() : nullptr;
    return awards != nullptr ? awards->GetCareerRank() + 1 : 4;
}

void EntitySoldier::SoldierHook(int32_t index) {
    // The sound gets the soldier's position and velocity; an index outside the seven sounds is
    // ignored.
    if (index >= 0 && index < 7) soldierClass_->Sounds[index].Play(&GetMatrix().Row(3), &velocity_);
}

void EntitySoldier::NetSetPlacement(const Matrix4& matrix, const Vector3& velocity) {
    SetMatrix(matrix);
    velocity_ = velocity;
    // Re-adding after the matrix is set enters the soldier at the new place; one outside the scene
    // stays outside.
    if (IsInScene()) {
        RemoveFromScene();
        AddToScene();
    }
}
