/*
 * Turns held fire into timed pulses on one target. CanFire asks HasLockedTarget whether there is
 * something to work on, BeginFire resets the timer, and UpdateFire spends frame time against the
 * interval, calling Pulse once per interval and PayPulse only when the pulse did something. Pulse
 * tries Seize first, then a mine's lifetime, then health and ammunition. IsFireFinished and
 * IsMidSalvo read the same timer_, duration_ and pulseDone_ that BeginFire sets up.
 */
#include "Source/weapons/WeaponRepair.h"

#include <algorithm>

#include "Source/ai/Aimer.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageOwner.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/posts/EntityItem.h"
#include "Source/posts/GiveHealth.h"
#include "Source/script/GameEventServices.h"
#include "Source/weapons/AmmoCounter.h"

namespace {

constexpr uint32_t kSeizedKinds[] = {HashName("EntityWalker"), HashName("EntityHover"), HashName("EntityFlyer")};
constexpr uint32_t kNeverSeized[] = {HashName("CommandFlyer"), HashName("CommandWalker")};
constexpr uint32_t kSoldier = HashName("EntitySoldier");
constexpr uint32_t kMine = HashName("EntityMine");
// The object kind that is never seized.
constexpr int32_t kUnseizedObjectKind = 5;

bool Down(const uint32_t* word) { return word != nullptr && (*word & 1u) != 0; }

bool IsAnyKind(const GameObject* object, const uint32_t* kinds, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (object->IsKindOf(kinds[i])) return true;
    return false;
}

// The soldier in a seat that a seize throws out (null when none).
Controllable* SoldierAboard(Controllable* seat) {
    const int32_t kind = seat->GetControlKind();
    if (kind == Controllable::kControlSelf) return nullptr;
    Controllable* rider = seat->GetOccupant();
    if (rider == nullptr || (kind == Controllable::kControlContainer && rider == seat)) return nullptr;
    GameObject* body = rider->GetEntity();
    return body != nullptr && body->IsKindOf(kSoldier) ? rider : nullptr;
}

bool HasSoldierAboard(GameObject* vehicle) {
    for (KtlList<Controllable>::Iterator it(vehicle->GetSeatList()); it.Get() != nullptr; it.Next())
        if (SoldierAboard(it.Get()) != nullptr) return true;
    return false;
}

// Bits 0-2 of the target's damage flags; -1 outside the rate tables.
int32_t CategoryOf(const GameObject* target) {
    // Callers index the rate tables with this result, so they must stop on -1 first.
    const auto c = static_cast<int32_t>(target->GetDamageCategory());
    return c >= 0 && c < WeaponRepairClass::kCategories ? c : -1;
}

// The tool never heals or arms an enemy soldier.
bool IsEnemySoldier(const GameObject* self, const GameObject* target) {
    return self != nullptr && target->IsKindOf(kSoldier) && self->IsEnemyOf(target);
}

}  // namespace

Weapon* WeaponRepairClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) WeaponRepair(this, desc); }

GameObject* WeaponRepair::GetRepairTarget() {
    if (GameObject* locked = GetLockedTarget()) return locked;
    return owner_ != nullptr ? owner_->GetEntity() : nullptr;
}

bool WeaponRepair::HasLockedTarget() {
    const WeaponRepairClass* c = GetRepairClass();
    GameObject* target = GetRepairTarget();
    if (c == nullptr || target == nullptr) return false;
    const int32_t category = CategoryOf(target);
    if (category < 0) return false;
    GameObject* self = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (!IsEnemySoldier(self, target) &&
        (CanGiveHealth(target, c->healthRate[category]) || CanGiveAmmo(target, false, c->ammoRate[category])))
        return true;
    const Controllable* steer = target->GetControllable();
    const int32_t kind = steer != nullptr ? steer->GetControlKind() : Controllable::kControlNone;
    // An enemy target in this range of control kinds counts even when it can take neither health
    // nor ammunition, so that fire can start for a seize; the stricter checks are made in Seize.
    return kind >= Controllable::kControlSeat && kind <= Controllable::kControlContainer && self != nullptr &&
           self->IsEnemyOf(target);
}

bool WeaponRepair::CanFire() const {
    if (fireButton_ == nullptr || IsOverheated()) return false;
    if (!const_cast<WeaponRepair*>(this)->HasLockedTarget()) return false;
    return Down(fireButton_);
}

void WeaponRepair::BeginFire() {
    Weapon::BeginFire();
    const WeaponRepairClass* c = GetRepairClass();
    timer_ = 0.0f;
    duration_ = c != nullptr ? c->repairInterval : 0.0f;
    pulseDone_ = 0;
    // For a precision class the button word keeps bits 2-7 and 29-31, loses the others, and has
    // bits 2-4 set: 0x103 becomes 0x1C. With bit 0 gone, CanFire reads the button as released
    // until the word is written again.
    if (c != nullptr && c->IsPrecision() && fireButton_ != nullptr)
        *const_cast<uint32_t*>(fireButton_) = (*fireButton_ & 0xE00000FCu) | 0x1Cu;
}

// Called only after Pulse returned true, which needs a class, so c is not checked.
void WeaponRepair::PayPulse(float dt) {
    const WeaponRepairClass* c = GetRepairClass();
    if (ammo_ != nullptr) ammo_->Consume(c->ammoPerShot * dt);
    if (heat_ != nullptr) heat_->Consume(c->heatPerShot * dt);
    if (aimer_ != nullptr) aimer_->AdvanceBarrel(true, &aimer_);
}

bool WeaponRepair::IntervalEnds() const {
    const WeaponRepairClass* c = GetRepairClass();
    return (c != nullptr && c->IsPrecision()) || !CanFire() || IsClipEmpty() || IsOutOfAmmo();
}

bool WeaponRepair::UpdateFire(float dt) {
    if (GetRepairClass() == nullptr) return true;
    // Without an interval there is one pulse per call, scaled by dt, so the class rates act as
    // amounts per second.
    if (duration_ <= 0.0f) {
        pulseDone_ = 1;
        if (Pulse(dt)) PayPulse(dt);
        return true;
    }
    float r = dt;
    while (r > 0.0f) {
        if (pulseDone_ == 0) {
            pulseDone_ = 1;
            if (Pulse(1.0f)) PayPulse(dt);
            continue;
        }
        // The step is capped at what is left of the interval, and the rest stays in r. With an
        // interval of 0.5, 0.4 on the timer and a frame of 0.3, s is 0.1 and 0.2 carries into the
        // next interval if firing goes on.
        const float s = std::min(duration_ - timer_, r);
        r -= s;
        timer_ += s;
        if (timer_ < duration_ || IntervalEnds()) break;
        timer_ -= duration_;
        // The base versions are named outright: this class's own BeginFire would zero the timer
        // and rewrite the button word.
        Weapon::EndFire();
        Weapon::BeginFire();
        pulseDone_ = 0;
    }
    return true;
}

bool WeaponRepair::IsFireFinished() { return pulseDone_ != 0 && timer_ >= duration_ && IntervalEnds(); }

bool WeaponRepair::IsMidSalvo() const {
    if (state_ != kStateFiring && state_ != kStateFiringSingle) return false;
    return pulseDone_ == 0 || duration_ > timer_ + GetSimDt();
}

bool WeaponRepair::Seize(GameObject* target, int32_t category) {
    const WeaponRepairClass* c = GetRepairClass();
    GameObject* self = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (!IsAnyKind(target, kSeizedKinds, std::size(kSeizedKinds)) || self == nullptr || !self->IsEnemyOf(target) ||
        target->GetObjectKind() == kUnseizedObjectKind || IsAnyKind(target, kNeverSeized, std::size(kNeverSeized)) ||
        !HasSoldierAboard(target))
        return false;
    const GameObjectClass* vehicleClass = target->GetObjectClass();
    const float threshold = vehicleClass != nullptr ? vehicleClass->GetVehicleValueA() : 0.0f;
    // A vehicle class without a positive threshold cannot be seized; the negated form turns away
    // NaN as well.
    if (!(threshold > 0.0f)) return false;
    target->SetSeizeProgress(target->GetSeizeProgress() + c->repairInterval);
    target->ResetSeizeTimer();
    // The threshold has to be passed, not just met: with an interval of 0.5 and a threshold of 2,
    // starting at 0 with nothing lowering it between pulses, the fourth pulse gives 2.0 and the
    // fifth, at 2.5, throws the soldiers out. The pulses before that return true too, so they are
    // paid for.
    if (!(target->GetSeizeProgress() > threshold)) return true;
    Character* character = owner_->GetCharacter();
    DamageOwner hacker(character, self, self->GetTeam(), self->GetObjectClass(), this);
    if (!IsMultiplayerClient()) FireObjectHack(target, &hacker);
    for (KtlList<Controllable>::Iterator it(target->GetSeatList()); it.Get() != nullptr;) {
        Controllable* seat = it.Get();
        // The iterator moves on before the rider leaves, so the walk does not depend on this
        // seat's link surviving the call.
        it.Next();
        Controllable* rider = SoldierAboard(seat);
        if (rider == nullptr) continue;
        if (seat->IsRemoteKind()) rider->EndRemoteControl();
        else rider->LeaveVehicle(false, true);
    }
    target->SetSeizeProgress(0.0f);
    target->SetSeizeEjectTimer(vehicleClass->GetVehicleValueB());
    const int32_t award = c->GetAwardCategory();
    if (award >= 0 && character != nullptr && character->GetAwards() != nullptr)
        character->GetAwards()->AddProgress(award, false, false, category, true, false, 1);
    return true;
}

bool WeaponRepair::Pulse(float scale) {
    WeaponRepairClass* c = static_cast<WeaponRepairClass*>(weaponClass_);
    if (c == nullptr) return false;
    // The effect is spawned before the target is looked at, so a pulse that changes nothing still
    // shows it.
    c->SpawnFireEffect(matrix_);
    GameObject* target = GetRepairTarget();
    if (target == nullptr) return false;
    const int32_t category = CategoryOf(target);
    if (category < 0) return false;
    const float h = c->healthRate[category] * scale, a = c->ammoRate[category] * scale;
    if (Seize(target, category)) return true;
    if (target->IsKindOf(kMine)) {
        auto* mine = static_cast<EntityItem*>(target);
        // A mine whose lifetime is not above zero is left alone; otherwise h is added as time, so
        // 3 left and an h of 10 give 13.
        if (!(mine->GetLifetime() > 0.0f)) return false;
        mine->SetLifetime(mine->GetLifetime() + h);
        return true;
    }
    GameObject* self = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (IsEnemySoldier(self, target)) return false;
    DamageOwner repairer(owner_ != nullptr ? owner_->GetCharacter() : nullptr, self, self != nullptr ? self->GetTeam() : 0,
                         self != nullptr ? self->GetObjectClass() : nullptr, this);
    // Both gifts are made before either result is tested, so a target that took health still gets
    // its ammunition.
    const bool healed = GiveHealth(target, h, &repairer, false);
    const bool armed = GiveAmmo(target, false, a);
    if (!healed && !armed) return false;
    if (!IsMultiplayerClient() && target->GetHealth() == target->GetMaxHealth()) FireObjectRepair(target, &repairer);
    return true;
}
