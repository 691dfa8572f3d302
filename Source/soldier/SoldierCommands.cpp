// The soldier's movement commands (crouch, jump, roll, sprint, jet), their stamina-paying forms and the stick tests.
#include <cmath>

#include "Source/control/Controller.h"
#include "Source/gamesound/FoleyFXSoldier.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/EnergyBar.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierUpdateServices.h"
#include "Source/soldier/SoldierVectorsLocal.h"
#include "Source/weapons/Weapon.h"

namespace {


// While this bit of controlFlags_ is set, TryJump, TryRoll and TrySprint refuse. A stagger from
// ApplyImpulse sets it.
constexpr uint8_t kHeavyLock = 0x20;

// Aim-error kinds of the controller: jump, sprint, jet jump, roll.
constexpr int kAimErrorRoll = 0;
constexpr int kAimErrorSprint = 1;
constexpr int kAimErrorJump = 2;
constexpr int kAimErrorJet = 3;

// Pays `cost` of stamina, then runs the command; a refused command gives the stamina back.
template <typename Command>
bool PayAndRun(EnergyBar* energy, float cost, Command command) {
    // Without an energy bar nothing can be paid, so the command does not run.
    if (energy == nullptr || !energy->Consume(cost)) return false;
    if (command()) return true;
    energy->Recharge(cost);
    return false;
}

}  // namespace

void EntitySoldier::PlayFoleyVoice(int32_t entry) {
    if (const FoleyFXSoldier* set = GetSoldierFoley()) {
        foleySound_ = set->Get(entry);
        foleyVoice_.Play(foleySound_, &GetMatrix().Row(3), &velocity_);
    }
}

float EntitySoldier::GetEnergy() const { return energy_ != nullptr ? energy_->GetValue() : 0.0f; }

// The state change comes first; when SetState refuses, no sound is played.
bool EntitySoldier::TryCrouch() {
    if (!SetState(SoldierState::Crouch)) return false;
    if (const FoleyFXSoldier* set = GetSoldierFoley()) set->Get(FoleyFXSoldier::kCrouch).Play(&GetMatrix().Row(3), &velocity_);
    if (Weapon* w = GetCurrentWeapon()) w->PlayClassSound(8);
    return true;
}

// Works from Stand and Sprint only. The velocity is touched after SetState has agreed, so a
// refused jump changes nothing and JumpWithEnergy can simply refund it.
bool EntitySoldier::TryJump() {
    if ((controlFlags_ & kHeavyLock) != 0) return false;
    if (state_ != SoldierState::Stand && state_ != SoldierState::Sprint) return false;
    if (!SetState(SoldierState::Jump)) return false;
    const EntitySoldierClass& c = *soldierClass_;
    const Vector3 m = aiJumpDirection_;
    if (GetPlayerIndex() < 0 && D3DXVec3LengthSq(&m) > 0.1f) {
        // A jump directed by the AI replaces the old velocity. The y of 0.01 keeps the vector from
        // being zero when the wanted direction is straight up.
        velocity_ = Normalized(Vector3(m.x, 0.01f, m.z)) * (c.MaxSpeed * c.JumpForwardBoost);
        velocity_.y += c.JumpSpeed;
    } else {
        velocity_.y += c.JumpSpeed;
        const Vector3 forward = GetMatrix().Row(2);
        const Vector3 right = GetMatrix().Row(0);
        const float p = D3DXVec3Dot(&velocity_, &forward);
        const float q = D3DXVec3Dot(&velocity_, &right);
        // Adding (boost - 1) * p scales the forward speed to boost * p: 6 with a boost of 1.5
        // becomes 9. Backward motion takes the side boost.
        velocity_ += forward * (((p > 0.0f ? c.JumpForwardBoost : c.JumpSideBoost) - 1.0f) * p);
        velocity_ += right * ((c.JumpSideBoost - 1.0f) * q);
    }
    PlayFoleyVoice(FoleyFXSoldier::kJump);
    if (Weapon* w = GetCurrentWeapon()) w->PlayClassSound(4);
    footFlags_ |= kFootJumped;
    if (Controller* controller = GetController()) controller->AddAimError(kAimErrorJump);
    return true;
}

bool EntitySoldier::TryRoll() {
    const EntitySoldierClass& c = *soldierClass_;
    // A class whose RollSpeed is zero, negative or NaN cannot roll.
    if ((controlFlags_ & kHeavyLock) != 0 || !(c.RollSpeed > 0.0f)) return false;
    if (state_ != SoldierState::Stand && state_ != SoldierState::Crouch && state_ != SoldierState::Sprint) return false;
    if (!SetState(SoldierState::Roll)) return false;
    const Vector3 forward = GetMatrix().Row(2);
    const Vector3 right = GetMatrix().Row(0);
    const float p = D3DXVec3Dot(&velocity_, &forward);
    const float q = D3DXVec3Dot(&velocity_, &right);
    const float u = p * p + q * q;
    const float target = c.RollSpeed * c.MaxSpeed;
    // The roll keeps the direction of the motion and raises its speed (a backward part is not raised).
    if (u > 0.01f && u < target * target) {
        // With a target of 9 and a speed of 6, k is 0.5 and half of each part is added. Speeds of
        // 0.1 or less are left alone, which also keeps the division away from zero.
        const float k = target / std::sqrt(u) - 1.0f;
        if (p > 0.0f) velocity_ += forward * (k * p);
        velocity_ += right * (k * q);
    }
    PlayFoleyVoice(FoleyFXSoldier::kRoll);
    if (Weapon* w = GetCurrentWeapon()) w->PlayClassSound(6);
    footFlags_ |= kFootRolled;
    if (const int32_t local = GetLocalPlayerIndex(); local >= 0) {
        // A local player's first-person view rolls to the side of a sideways roll.
        const float f = GetForwardAxis(), s = GetStrafeAxis();
        // The view rolls only when the strafe axis outweighs the forward axis; a diagonal with
        // equal axes does not count.
        if (s > std::fabs(f)) RollFirstPersonView(local, 1);
        else if (s < -std::fabs(f)) RollFirstPersonView(local, -1);
    }
    if (Controller* controller = GetController()) controller->AddAimError(kAimErrorRoll);
    return true;
}

bool EntitySoldier::TrySprint() {
    const EntitySoldierClass& c = *soldierClass_;
    if ((controlFlags_ & kHeavyLock) != 0) return false;
    if (state_ != SoldierState::Stand && state_ != SoldierState::Sprint) return false;
    if (!(c.StateSpeedScale[0] < c.StateSpeedScale[3])) return false;   // a sprint no faster than a run
    // Already sprinting counts as success, without a second aim error.
    if (state_ == SoldierState::Sprint) return true;
    if (!SetState(SoldierState::Sprint)) return false;
    if (Controller* controller = GetController()) controller->AddAimError(kAimErrorSprint);
    return true;
}

bool EntitySoldier::StopSprint() { return state_ == SoldierState::Sprint && SetState(SoldierState::Stand); }

// All refusals come before any cost, with the stamina payment as the last one, because nothing is
// given back afterwards.
bool EntitySoldier::TryJetJump() {
    const EntitySoldierClass& c = *soldierClass_;
    const SoldierState old = state_;
    if (old != SoldierState::Jump && old != SoldierState::Fall) return false;
    if (jetFuel_ < c.JetMinFuel) return false;
    if (Character* ch = GetCharacter(); ch != nullptr && ch->GetCarriedFlag() != nullptr) return false;
    if (energy_ == nullptr || !energy_->Consume(c.JetJumpEnergyCost)) return false;
    // The minimum fuel may be less than the cost of the jump, so the rest is held at zero.
    jetFuel_ = std::fmax(jetFuel_ - c.JetJumpFuelCost, 0.0f);
    const Matrix4& m = GetMatrix();
    const Vector3 forward = m.Row(2), right = m.Row(0);
    const float f = GetForwardAxis(), s = GetStrafeAxis();
    Vector3 e;
    if (GetPlayerIndex() < 0 && D3DXVec3LengthSq(&aiMoveDirection_) > 0.0f) {
        e = aiMoveDirection_;
    } else {
        // The thrust is mostly upward: backward stick counts for at most 0.1 and strafe for a
        // tenth. Full forward gives 1 ahead to 1.1 up before normalising.
        e = Normalized(forward * std::fmax(f, -0.1f) + right * (s * -0.1f) + Vector3(0.0f, 1.1f, 0.0f));
    }
    velocity_ += e * c.JetJumpSpeed;
    Weapon* primary = GetWeapon(GetChannelWeapon(0));
    const bool melee = primary != nullptr && primary->IsMelee();
    if (melee && (c.SoldierFlags & EntitySoldierClass::kFlagJetHover) == 0) {
        // A double jump: from Fall it becomes a jump again (refused from Jump, which is fine).
        const float oldTime = stateTime_;
        SetState(SoldierState::Jump);
        // Adds a full jump speed but ends at no more than one and a half: with JumpSpeed 8, a
        // vertical speed of 3 becomes 11, -6 becomes 2, and 5 becomes 12.
        velocity_.y = c.JumpSpeed * 0.5f > velocity_.y ? c.JumpSpeed + velocity_.y : c.JumpSpeed * 1.5f;
        const Vector3 horizontal = forward * (f * (f > 0.0f ? c.MaxSpeed : c.MaxStrafeSpeed)) +
                                   right * -(s * c.MaxStrafeSpeed);
        // The level speed is set anew from the stick, so the second jump can change direction in
        // mid-air.
        velocity_.x = horizontal.x;
        velocity_.z = horizontal.z;
        const bool longJump = old == SoldierState::Jump && oldTime >= 0.5f;
        SoldierAnimator* animator = GetAnimator();
        // The state time restarts unless an animator refuses the directional jump.
        if (animator == nullptr || animator->StartDirectionalJump(f, -s, longJump)) stateTime_ = 0.0f;
    } else {
        SetState((c.SoldierFlags & EntitySoldierClass::kFlagJetHover) != 0 ? SoldierState::JetHover
                                                                           : SoldierState::JetJump);
    }
    if (!IsOn()) {
        TurnOn(soldierClass_, m.Row(3), velocity_, GetHealthRatio());
        jetSoundSpeed_ = D3DXVec3Length(&velocity_);
    }
    if (Controller* controller = GetController()) controller->AddAimError(kAimErrorJet);
    return true;
}

bool EntitySoldier::StopJet() {
    // With no jet to stop the request counts as done.
    if (state_ != SoldierState::JetJump && state_ != SoldierState::JetHover) return true;
    return SetState(SoldierState::Fall);
}

bool EntitySoldier::JumpWithEnergy() {
    const EntitySoldierClass& c = *soldierClass_;
    const Vector3 forward = GetMatrix().Row(2);
    float cost = c.JumpEnergyCost;
    // Moving forward faster than MaxSpeed pays the dearer of the two costs. The small margin keeps
    // a run at exactly MaxSpeed at the normal price.
    if (D3DXVec3Dot(&velocity_, &forward) > c.MaxSpeed + 0.0001f) cost = std::fmax(c.JumpEnergyCost, c.SprintJumpEnergyCost);
    return PayAndRun(energy_, cost, [this] { return TryJump(); });
}

bool EntitySoldier::RollWithEnergy() {
    return PayAndRun(energy_, soldierClass_->RollEnergyCost, [this] { return TryRoll(); });
}

// Takes no stamina itself; it only refuses while the bar is missing or depleted.
bool EntitySoldier::SprintIfRested() {
    if (energy_ == nullptr || energy_->IsDepleted()) return false;
    return TrySprint();
}

bool EntitySoldier::SprintStickTest(float forward, float strafe) const {
    // 0.81 is 0.9 squared, so the stick must be pushed at least nine tenths of the way.
    if (forward * forward + strafe * strafe < 0.81f || forward < 0.0f) return false;
    // Within 60 degrees of straight ahead while sprinting, 30 to start.
    return std::fabs(strafe) < forward * (state_ == SoldierState::Sprint ? 1.732f : 0.577f);
}

bool EntitySoldier::RollStickTest(float forward, float strafe) {
    if (forward * forward + strafe * strafe < 0.81f) return false;
    if (forward > 0.0f) return true;
    // Any direction but within 40 degrees of straight back.
    return std::fabs(strafe) > forward * -0.839f;
}
