/*
 * Holds a unit still and steers where it looks. The constructor queues kWaiting; entering that
 * state stops navigation, starts the seat timer and picks a look point. Think then refreshes the
 * target record before reading it, chooses what to look at, and asks to leave an immobile seat
 * once the timer has run too long without a target.
 */
#include "Source/ai/UnitWaitAgent.h"

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/GameObject.h"
#include "base/SinCosTable.h"

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr float kWideLook = 75.0f * kDegrees;
constexpr float kBuildingLook = 30.0f * kDegrees;
constexpr float kLookDistance = 1000.0f;

}  // namespace

UnitAgent* NewUnitWaitAgent(UnitController* owner) { return new (std::nothrow) UnitWaitAgent(owner); }

UnitWaitAgent::UnitWaitAgent(UnitController* owner) : UnitAgent(owner) { SetNextState(kWaiting); }

float UnitWaitAgent::GetSeatWaitTime() {
    const AIMissionSettings& s = GetAIMissionSettings();
    return s.stayInTurrets ? kStayInTurretsWait : s.stationaryWaitTime;
}

// Turns the initial facing about the vertical axis by a random angle and goes 1000 units along it:
// a facing of (0, 0, 1) turned by 30 degrees gives (0.5, 0, 0.87). Without a unit object the old
// point stays.
void UnitWaitAgent::PickLookPoint() {
    GameObject* unit = GetUnitObject();
    if (unit == nullptr) return;
    const float w = GetOwner()->IsStationaryBuilding() ? kBuildingLook : kWideLook;
    float s = 0.0f, c = 1.0f;
    FastSinCos(AIRandomRange(-w, w), &s, &c);
    const Vector3& f = GetOwner()->GetInitialFacing();
    const Vector3 d(f.x * c + f.z * s, f.y, f.z * c - f.x * s);
    lookPoint_ = unit->GetMatrix().Row(3) + d * kLookDistance;
}

void UnitWaitAgent::EnterState() {
    if (GetState() != kWaiting) return;
    entryTime_ = GetMissionTime();
    GetControl().StopNavigation();
    PickLookPoint();
}

void UnitWaitAgent::Think(float) {
    UnitAgentTarget& target = GetTarget();
    target.Update();
    if (GetState() != kWaiting) return;
    if (AIRandomCount(9) == 2) PickLookPoint();
    AIUnitControl& control = GetControl();
    GameObject* unit = GetUnitObject();
    const float now = GetMissionTime();
    const bool hasTarget = target.HasTarget();
    if (unit != nullptr && unit->GetMaxSpeed() == 0.0f) {
        // Having a target restarts the timer, so the wait runs from the last think that had one.
        // The exit request does not move entryTime_, so it is repeated at later thinks while
        // nothing changes.
        if (hasTarget) entryTime_ = now;
        else if (now - entryTime_ > GetSeatWaitTime()) control.RequestExitVehicle(0);
    }
    if (GameObject* seen = target.GetSeenTarget()) {
        control.LookAtObject(seen);
    } else {
        Vector3 at = hasTarget && target.HasLastSeenPosition() ? target.GetLastSeenPosition() : lookPoint_;
        at.y += kLookHeight;
        control.LookAtPoint(at);
    }
    KeepPosture();
}
