// Stand-in for the attack patterns until they are built: a pattern keeps its number; 2 stands (crouched by the
// controller's random number), every other pattern strafes as 3 does (slides near the target, 1.9 s pauses); a
// target unseen for 2 s makes the unit stand; no cover, jet or search helper.
#include "Source/ai/AttackPatterns.h"

#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/GameObject.h"

// Clears the return pattern, so a later ReturnToPattern finishes the machine, and applies the
// switch before returning.
void AttackPatterns::StartPattern(int32_t pattern, float value) {
    value_ = value;
    returnPattern_ = kFinished;
    pattern_ = pattern;
    SetNextState(pattern);
    ApplyTransitions();
}

// Requests the state before clearing the field. A second call without a new interruption therefore
// requests kFinished.
void AttackPatterns::ReturnToPattern() {
    SetNextState(returnPattern_);
    returnPattern_ = kFinished;
}

void AttackPatterns::EnterState() {
    const int32_t s = GetState();
    if (s == kNone || s == kFinished || s == kStart) return;
    pattern_ = s;
    // Counts the target as seen on entry, so an unseen one still gets the full 2 s before the unit
    // stands.
    lastSeen_ = GetMissionTime();
    AIUnitControl& control = owner_->GetControl();
    if (s == kStand) {
        control.StopNavigation();
        crouch_ = owner_->GetOwner()->GetRandomNumber() % 3 == 1;
        return;
    }
    Reposition();
}

void AttackPatterns::ExitState() {
    const int32_t s = GetState();
    if (s == kNone || s == kFinished || s == kStart) return;
    owner_->GetControl().SetPostureRequest(0);
}

void AttackPatterns::UpdateState(float) {
    const int32_t s = GetState();
    // Cleared ahead of the state check, so FiredThisStep is false after each step and firing stays
    // with the caller.
    fireRequest_ = 0;
    if (s == kNone || s == kFinished || s == kStart) return;
    AIUnitControl& control = owner_->GetControl();
    const float now = GetMissionTime();
    UnitAgentTarget& target = owner_->GetTarget();
    if (target.IsSeen()) lastSeen_ = now;
    // A target last seen at 10.0 makes the unit stand once the time passes 12.0. The state stays
    // as it is, so strafing resumes when the target is seen again.
    if (s == kStand || now - lastSeen_ > kLostAfter) {
        if (s != kStand) control.StopNavigation();
        owner_->SetPosture(s == kStand && crouch_ ? 1 : 0);
        control.HoldPosition();
        return;
    }
    if (paused_) {
        if (now > pauseEnd_) Reposition();
        else control.StopNavigation();
    } else if (control.IsNavigationDone() || AIRandomInt(0, 6) == 2) {
        // A finished slide or a random draw of 2 starts the pause, so a slide can be cut short
        // before its goal.
        paused_ = true;
        pauseEnd_ = now + kPause;
    }
    owner_->SetPosture(0);
}

void AttackPatterns::Reposition() {
    // Cleared before the early return, so the pause ends even when no target position is known.
    paused_ = false;
    UnitAgentTarget& target = owner_->GetTarget();
    if (!target.HasLastKnownPosition()) return;
    Controllable* unit = owner_->GetOwner()->GetControllable();
    const float ideal = GetActiveIdealRange(unit), least = GetActiveMinRange(unit), most = GetActiveEngageRange(unit);
    // Ideal 20, minimum 10 and engage 40 give a distance from 18 to 24.
    const float distance = AIRandomRange(ideal - 0.2f * (ideal - least), ideal + 0.2f * (most - ideal));
    const float angle = AIRandomRange(0.0f, 6.2831853f);
    // A unit vector in the ground plane, so the goal keeps the target's height.
    const Vector3 d(std::sin(angle), 0.0f, std::cos(angle));
    owner_->GetControl().SlideTo(target.GetLastKnownPosition() + d * distance);
}
