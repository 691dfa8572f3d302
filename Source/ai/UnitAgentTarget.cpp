/*
 * Keeps one agent's target in step with its controller's main threat and turns it into orders for
 * the unit. Update runs its four steps in a fixed order: Repick writes the target, the seen flag
 * and the last seen point, and the later steps only read them. Reads go through GetTarget, which
 * filters the stored handle, so a reference that is set can still read as null. The re-check timer
 * runs apart from this, except that MarkSeen and Reset stop it.
 */
#include "Source/ai/UnitAgentTarget.h"

#include <cfloat>
#include <cmath>

#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVisionScore.h"
#include "Source/ai/CombatHelper.h"
#include "Source/ai/AIWeaponChecks.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace {

constexpr int32_t kTargetChatter = 1;

}  // namespace

UnitAgentTarget::UnitAgentTarget(UnitAgent* owner) : owner_(owner) { Reset(); }

// The last seen point and the timer end keep their old values; they mean something only while
// HasLastSeenPosition and IsTimerRunning answer true.
void UnitAgentTarget::Reset() {
    target_.Clear();
    seen_ = 0;
    lastSeenTime_ = kNeverSeen;
    score_ = kResetScore;
    interval_ = kDefaultInterval;
    neverExpires_ = 0;
    timerRunning_ = 0;
}

GameObject* UnitAgentTarget::GetUnitObject() const { return owner_ != nullptr ? owner_->GetUnitObject() : nullptr; }

Controllable* UnitAgentTarget::GetUnit() const {
    UnitController* c = owner_ != nullptr ? owner_->GetOwner() : nullptr;
    return c != nullptr ? c->GetControllable() : nullptr;
}

// Announces each non-null object it is given, even the one already stored, and leaves the seen
// flag, score and last seen point to the caller.
void UnitAgentTarget::SetTarget(GameObject* object) {
    target_.Set(object);
    if (object != nullptr) PlayUnitChatter(kTargetChatter, GetUnitObject(), nullptr, object);
}

void UnitAgentTarget::MarkSeen(GameObject* object, const Vector3& position) {
    seen_ = 1;
    lastSeenPosition_ = position;
    lastSeenTime_ = GetMissionTime();
    GameObject* self = GetUnitObject();
    score_ = self != nullptr && object != nullptr ? static_cast<float>(GetTargetScore(self, object)) : kResetScore;
    timerRunning_ = 0;
}

// Writes the handle directly, so a target given this way is not announced. Without a unit object
// the target is stored but stays unseen, with the reset score.
void UnitAgentTarget::SetTargetAndMark(GameObject* object) {
    Reset();
    target_.Set(object);
    GameObject* self = GetUnitObject();
    if (object != nullptr && self != nullptr) MarkSeen(object, GetTargetAimPoint(self, object));
}

void UnitAgentTarget::Update() {
    Repick();
    SelectWeapon();
    PushToControl();
    UpdateFire();
}

bool UnitAgentTarget::Repick() {
    UnitController* controller = owner_ != nullptr ? owner_->GetOwner() : nullptr;
    if (controller == nullptr) return false;
    UnitThreats& threats = controller->GetThreats();
    GameObject* p = threats.GetCurrent();
    GameObject* q = GetTarget();
    GameObject* self = GetUnitObject();
    // A target that is still the main threat and still an enemy is not set again, which would
    // repeat its chatter at every think.
    const bool keep = q != nullptr && q == p && self != nullptr && self->IsEnemyOf(q);
    if (!keep) SetTarget(p);
    // A threat that GetTarget filters out does not compare equal to p, so it is stored but marked
    // unseen.
    if (p != nullptr && GetTarget() == p) MarkSeen(p, threats.GetCurrentPosition());
    else MarkUnseen();
    return GetTarget() != q;
}

void UnitAgentTarget::SelectWeapon() {
    Controllable* unit = GetUnit();
    GameObject* target = GetTarget();
    if (unit == nullptr || target == nullptr || unit->GetWeapon(0) == nullptr) return;
    int32_t pattern = 0;
    float value = 0.0f;
    bool found = false;
    // The pattern, value and found results are not used afterwards; the call is made for its
    // effect on the unit.
    ChooseAttackPattern(unit, target, &pattern, &value, &found, true, false);
}

void UnitAgentTarget::PushToControl() {
    if (owner_ == nullptr || owner_->GetOwner() == nullptr) return;
    AIUnitControl& control = owner_->GetControl();
    if (GameObject* seen = GetSeenTarget()) {
        control.SetTarget(seen);
        return;
    }
    // With the target out of sight the control loses the object itself and gets just the point to
    // look at, so the unit does not track what it cannot see.
    control.SetTarget(nullptr);
    if (GetTarget() != nullptr) control.LookAtPoint(lastSeenPosition_);
}

// The first argument of SetFireRequest asks for fire at the last seen point, the second for fire
// at the seen target; at most one of them is true.
void UnitAgentTarget::UpdateFire() {
    if (owner_ == nullptr || owner_->GetOwner() == nullptr) return;
    AIUnitControl& control = owner_->GetControl();
    GameObject* target = GetTarget();
    if (target == nullptr) {
        control.SetFireRequest(false, false);
        return;
    }
    if (IsSeen()) {
        control.SetFireRequest(false, true);
        return;
    }
    // Fire at where the target was last seen while that is still nearly right and in sight.
    Controllable* unit = GetUnit();
    GameObject* self = GetUnitObject();
    Aimer* aimer = unit != nullptr ? unit->GetActiveAimer() : nullptr;
    bool fire = false;
    if (aimer != nullptr && self != nullptr) {
        Vector3 lead = lastSeenPosition_;
        // The zero velocity treats the last seen point as standing still. The sight test comes
        // last in the condition, so it runs only when the two others have passed.
        aimer->ComputeLead(lastSeenPosition_, Vector3(0.0f, 0.0f, 0.0f), &lead);
        fire = CanHitPoint(unit, lead, lastSeenPosition_) && IsLastSeenNearTarget() &&
               IsPointVisibleFrom(self, lastSeenPosition_, target);
    }
    control.SetFireRequest(fire, false);
}

bool UnitAgentTarget::HasTarget() { return GetTarget() != nullptr; }

GameObject* UnitAgentTarget::GetTarget() { return GetTargetable(target_, false); }

GameObject* UnitAgentTarget::GetSeenTarget() { return IsSeen() ? GetTarget() : nullptr; }

bool UnitAgentTarget::IsLastSeenNearTarget() {
    GameObject* target = GetTarget();
    GameObject* self = GetUnitObject();
    if (target == nullptr || self == nullptr) return false;
    const Vector3 d = GetTargetAimPoint(self, target) - lastSeenPosition_;
    // Compared as squares: 2.5 m off gives 6.25 against 9 and counts as near, 4 m gives 16 and
    // does not.
    return D3DXVec3LengthSq(&d) <= kNearTarget * kNearTarget;
}

void UnitAgentTarget::ComputeTimerEnd() {
    if (timerRunning_ == 0) return;
    // The end counts from now, not from the start of the timer. Started at 100 with interval 3 it
    // ends at 103; SetInterval(5) at 102 moves that to 107.
    timerEnd_ = neverExpires_ != 0 ? FLT_MAX : GetMissionTime() + interval_;
}

void UnitAgentTarget::SetInterval(float seconds) {
    if (!std::isfinite(seconds)) return;
    interval_ = seconds;
    ComputeTimerEnd();
}

void UnitAgentTarget::SetNeverExpires(bool on) {
    neverExpires_ = on ? 1 : 0;
    ComputeTimerEnd();
}

void UnitAgentTarget::StartTimer() {
    timerRunning_ = 1;
    ComputeTimerEnd();
}
