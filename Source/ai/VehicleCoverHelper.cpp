/*
 * Runs a hover's cover cycle as a state machine on top of its agent. Start picks and claims a hint
 * and queues kToHint; from there the unit goes to kInCover, then either out to the side in
 * kLeanOut and back through kToHint, or to kUp and back to kInCover. EnterState sets the deadline,
 * movement and target settings of a state, ExitState takes the temporary ones back, and
 * UpdateState renews the claim and tests the deadline. Replanning comes before the state's own
 * step and can replace the hint or finish the helper.
 */
#include "Source/ai/VehicleCoverHelper.h"

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/CoverHelper.h"
#include "Source/ai/UnitAgent.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"

namespace {

constexpr float kRecheck = 5.0f;
constexpr float kBeyondHint = 4.0f;
constexpr int32_t kDrivePosture = 4;
constexpr float kLeanInterval = 10.0f;
constexpr float kLookAhead = 30.0f;

Vector3 PositionOf(const GameObject* o) { return o->GetMatrix().Row(3); }

}  // namespace

// Returns false without claiming anything when the unit is no hover or no hint scores. The two
// replan times are set before Take, and ApplyTransitions makes the queued kToHint current at once,
// so the drive begins without waiting for the next step.
bool VehicleCoverHelper::Start() {
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr || !unit->IsKindOf(HashName("EntityHover"))) return false;
    deadline_ = 0.0f;
    posture_ = 0;
    BaseHint* hint = FindCoverHint();
    if (hint == nullptr) return false;
    const float now = GetMissionTime();
    recheckTime_ = now + kRecheck;
    researchTime_ = now + static_cast<float>(AIRandomInt(10, 20));
    Take(hint);
    ApplyTransitions();
    return true;
}

void VehicleCoverHelper::Take(BaseHint* hint) {
    hint_ = hint;
    hint_->Claim(agent_->GetUnitObject());
    SetNextState(CoverHelper::kToHint);
}

// Hands the shared replanner pointers to this helper's own hint and timers, so it can change them
// in place. The lambdas capture nothing and get the helper back through the void pointer, which
// lets them serve as plain function pointers. The result must not outlive the helper; UpdateState
// uses it within one call.
CoverReplan VehicleCoverHelper::Replan() {
    return {&hint_, &recheckTime_, &researchTime_, 10, 20, this,
            [](void* h) { return static_cast<VehicleCoverHelper*>(h)->FindCoverHint(); },
            [](void* h, const BaseHint* hint) { return static_cast<VehicleCoverHelper*>(h)->ScoreHint(hint); },
            [](void* h, BaseHint* hint) { static_cast<VehicleCoverHelper*>(h)->Take(hint); },
            [](void* h) { static_cast<VehicleCoverHelper*>(h)->SetNextState(kFinished); }};
}

// Changes one bit of the first steering word and leaves the others as they are.
void VehicleCoverHelper::SetSteeringFlag(bool on) {
    uint32_t& word = agent_->GetControl().GetSteeringParameters()[0];
    word = on ? word | kSteeringFlag : word & ~kSteeringFlag;
}

BaseHint* VehicleCoverHelper::FindCoverHint() {
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr) return nullptr;
    Controllable* c = unit->GetControllable();
    const float range = c != nullptr && c->GetActiveWeapon() != nullptr ? GetActiveEngageRange(c) : 0.0f;
    // The radius is the weapon's engage range if that lies above 0 and up to 100, else 100: a
    // range of 60 gives 60, while 250 or no weapon gives 100. It is stored because ScoreHint uses
    // it as the greatest distance from hint to target, also when replanning scores a hint later.
    searchRadius_ = range > 0.0f && range <= kSearchRadius ? range : kSearchRadius;
    BaseHint* found[CoverHelper::kCandidates];
    const int32_t n = FindHintsType80(unit, PositionOf(unit), searchRadius_, found);
    return PickCoverHint(
        found, n, unit,
        [](void* self, const BaseHint* h) { return static_cast<VehicleCoverHelper*>(self)->ScoreHint(h); }, this);
}

float VehicleCoverHelper::ScoreHint(const BaseHint* hint) {
    GameObject* unit = agent_->GetUnitObject();
    UnitAgentTarget& target = agent_->GetTarget();
    if (hint == nullptr || unit == nullptr || !target.HasLastKnownPosition()) return CoverHelper::kNoScore;
    const Vector3 u = PositionOf(unit), h = hint->GetPosition(), t = target.GetLastKnownPosition();
    // Drops hints level with or beyond the target as seen from the unit. With the unit at x = 0
    // and the target at 50, a hint at 20 gives -30 * 50 = -1500 and stays; one at 70 gives 20 * 50
    // = 1000 and is dropped.
    if ((h.x - t.x) * (t.x - u.x) + (h.z - t.z) * (t.z - u.z) >= 0.0f) return CoverHelper::kNoScore;
    const Vector3 toTarget = FlatNormalize(t - h);
    const Vector3& f = hint->GetFacing();
    // For a level, unit-length facing this asks that the hint face within 60 degrees of the
    // target.
    if (f.x * toTarget.x + f.z * toTarget.z <= 0.5f) return CoverHelper::kNoScore;
    const float tSq = FlatDistanceSq(h, t);
    if (!(tSq < searchRadius_ * searchRadius_ && tSq > 0.0f)) return CoverHelper::kNoScore;
    // Distances are squared, so 2.25 makes a metre of driving weigh as 1.5 metres between hint and
    // target: 20 to the hint and 30 from there to the target give 900 + 900 = 1800.
    return 2.25f * FlatDistanceSq(u, h) + tSq;
}

void VehicleCoverHelper::EnterState() {
    GameObject* unit = agent_->GetUnitObject();
    const float now = GetMissionTime();
    AIUnitControl& control = agent_->GetControl();
    UnitAgentTarget& target = agent_->GetTarget();
    if (unit == nullptr || hint_ == nullptr) {
        if (GetState() != kFinished) SetNextState(kFinished);
        return;
    }
    const Vector3 h = hint_->GetPosition();
    switch (GetState()) {
    case CoverHelper::kToHint:
        hint_->Claim(unit);
        // The goal lies 4 units past the hint on the line from the unit: from x = 0 with the hint
        // at 20 it drives to 24.
        control.MoveTo(h + FlatNormalize(h - PositionOf(unit)) * kBeyondHint);
        posture_ = kDrivePosture;
        SetSteeringFlag(true);
        target.SetNeverExpires(true);
        break;
    case CoverHelper::kInCover:
        deadline_ = now + static_cast<float>(AIRandomInt(2, 4));
        // kUp sets no posture of its own, so the one chosen here carries over into it.
        posture_ = hint_->RandomFirstPosture();
        target.SetNeverExpires(true);
        control.StopNavigation();
        break;
    case CoverHelper::kUp:
        deadline_ = now + static_cast<float>(AIRandomInt(2, 6));
        fireAllowed_ = true;
        break;
    case CoverHelper::kLeanOut: {
        deadline_ = now + static_cast<float>(AIRandomInt(4, 7));
        // The slide runs along facing x up, level and square to the facing. For a facing of (0, 0,
        // 1) that is (-1, 0, 0), so side 1 goes towards negative x; a planning radius of 3 puts
        // the goal 6 to 9 units from the hint.
        const float side = hint_->RandomThirdOption() == 1 ? 1.0f : -1.0f;
        const float r = GetPlanningRadius(unit);
        const Vector3 up(0.0f, 1.0f, 0.0f);
        Vector3 across;
        D3DXVec3Cross(&across, &hint_->GetFacing(), &up);
        control.MoveTo(h + across * (side * AIRandomRange(2.0f * r, 3.0f * r)));
        SetSteeringFlag(true);
        posture_ = kDrivePosture;
        fireAllowed_ = true;
        target.SetInterval(kLeanInterval);
        break;
    }
    default:
        break;
    }
}

// Must mirror EnterState: a target setting or steering bit left behind would outlast the state
// that needed it. Fire is forbidden again on leaving whatever state it is, so only kUp and
// kLeanOut allow it.
void VehicleCoverHelper::ExitState() {
    const int32_t s = GetState();
    fireAllowed_ = false;
    if (s == CoverHelper::kToHint || s == CoverHelper::kInCover) agent_->GetTarget().SetNeverExpires(false);
    if (s == CoverHelper::kLeanOut) agent_->GetTarget().ResetInterval();
    if (s == CoverHelper::kToHint || s == CoverHelper::kLeanOut) SetSteeringFlag(false);
}

void VehicleCoverHelper::UpdateState(float) {
    const int32_t s = GetState();
    if (s == kFinished || s == kNone) return;
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr || hint_ == nullptr) {
        SetNextState(kFinished);
        return;
    }
    const float now = GetMissionTime();
    AIUnitControl& control = agent_->GetControl();
    UnitAgentTarget& target = agent_->GetTarget();
    // A true result ends this update, since the hint or the state may no longer be the one read
    // above.
    if (ReplanCoverHint(Replan())) return;
    const Vector3 u = PositionOf(unit);
    switch (s) {
    case CoverHelper::kToHint:
        if (control.IsNavigationDone()) {
            SetNextState(CoverHelper::kInCover);
        } else {
            hint_->Claim(unit);
            SetSteeringFlag(true);
        }
        break;
    case CoverHelper::kInCover:
        hint_->Claim(unit);
        if (now > deadline_) SetNextState(hint_->HasThirdOption() ? CoverHelper::kLeanOut : CoverHelper::kUp);
        break;
    case CoverHelper::kUp:
        hint_->Claim(unit);
        // In the last two seconds of kUp, with no target, about one update in four asks for a
        // lean. A hint with a third option chooses the side; otherwise it is random.
        if (now > deadline_ - 2.0f && target.GetTarget() == nullptr && RandomNext() % 4 == 1) {
            const bool side = hint_->HasThirdOption() ? hint_->RandomThirdOption() == 1 : (RandomNext() & 1u) != 0;
            control.Lean(0.2f, RandomFloat(), side, 0.3f);
        }
        if (now > deadline_) SetNextState(CoverHelper::kInCover);
        break;
    case CoverHelper::kLeanOut:
        hint_->Claim(unit);
        SetSteeringFlag(true);
        // Reaching the side point only stops the hover. It stays there until the deadline, and
        // then kToHint drives it back behind the hint.
        if (control.IsNavigationDone()) control.StopNavigation();
        if (now > deadline_) SetNextState(CoverHelper::kToHint);
        break;
    default:
        break;
    }
    // While still driving in, the unit looks along its path until it is within its planning radius
    // plus 1 of the hint: a radius of 3 compares squared distance with 16. Closer in, or in
    // another state, it looks at its target, or along the hint's facing without one.
    const float r = GetPlanningRadius(unit) + 1.0f;
    if (s == CoverHelper::kToHint && FlatDistanceSq(u, hint_->GetPosition()) > r * r) control.LookAlongMove();
    else if (GameObject* t = target.GetTarget()) control.LookAtObject(t);
    else control.LookAtPoint(u + hint_->GetFacing() * kLookAhead);
    if (posture_ == 2) posture_ = 0;
    control.SetPostureRequest(posture_);
}
