/*
 * Takes a unit to a vehicle and into it, holding a seat claim while it tries. EnterState takes the
 * claim and starts the movement or the entry, Think checks at each step that boarding is still
 * possible and picks the next state, and ExitState drops the claims. Since a change of state
 * releases the claim, each entry has to take it again. Failure, loss of the vehicle and timeout
 * all end in kFinished.
 */
#include "Source/ai/UnitBoardAgent.h"

#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/ConnectivityGraph.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/EntityFlyer.h"

namespace {

constexpr int32_t kChatterBoardingPlayer = 38;
constexpr float kChatterDelay = 0.5f;

bool IsFlyer(const GameObject* o) { return o->IsKindOf(EntityFlyer::kTypeId); }

// A flyer anywhere but landed.
bool IsFlyerInAir(GameObject* o) {
    const auto* flyer = dynamic_cast<const EntityFlyer*>(o);
    return flyer != nullptr ? flyer->GetFlightState() != EntityFlyer::kFlightLanded : false;
}

float DistanceSq(const GameObject* a, const GameObject* b) {
    const Vector3 d = b->GetMatrix().Row(3) - a->GetMatrix().Row(3);
    return D3DXVec3LengthSq(&d);
}

}  // namespace

// The result is null when the agent pool has no element left. The command's parameter becomes the
// tag of the chatter that GetIn cancels.
UnitAgent* NewUnitBoardAgent(UnitController* owner, const UnitCommand& command) {
    KtlHandleRef<GameObject> vehicle = command.targetA;
    return new (std::nothrow) UnitBoardAgent(owner, vehicle.Get(), command.parameter);
}

UnitBoardAgent::UnitBoardAgent(UnitController* owner, GameObject* vehicle, int32_t chatterTag)
    : UnitAgent(owner), chatterTag_(chatterTag) {
    vehicle_.Set(vehicle);
    // Think and ExitState do nothing in state 1; the work begins with the entry into kGoTo.
    SetStates(1, kGoTo);
}

void UnitBoardAgent::ReleaseClaims() {
    // Names no vehicle, so it does not depend on the vehicle still being alive.
    if (GameObject* self = GetUnitObject()) ClaimRegistry::RemoveByClaimer(self, ClaimRegistry::kSeat);
}

void UnitBoardAgent::EnterState() {
    const int32_t state = GetState();
    // A new approach keeps the time of the first, so that the limit runs out.
    if (state != enteredState_) entryTime_ = GetMissionTime();
    enteredState_ = state;
    GameObject* self = GetUnitObject();
    GameObject* vehicle = vehicle_.Get();
    if (state == kGoTo) {
        if (vehicle == nullptr || self == nullptr) {
            SetNextState(kFinished);
            return;
        }
        // A unit that already holds its claim skips the test for free places, so its own claim
        // cannot be what turns it away.
        if (!ClaimRegistry::Has(self, vehicle, ClaimRegistry::kSeat)) {
            if (ClaimRegistry::FreePlaces(vehicle, self->GetTeam(), ClaimRegistry::kSeat) <= 0) {
                SetNextState(kFinished);
                return;
            }
            ClaimRegistry::Claim(self, vehicle, ClaimRegistry::kSeat);
        }
        Approach(self, vehicle);
    } else if (state == kGetIn && vehicle != nullptr && self != nullptr) {
        GetIn(self, vehicle);
    }
}

void UnitBoardAgent::Approach(GameObject* self, GameObject* vehicle) {
    AIUnitControl& control = GetControl();
    const Vector3& v = vehicle->GetVelocity();
    // Decided once per approach. A velocity of 0.2 along one axis gives 0.04 against 0.01 and is
    // followed; a slower vehicle, a flyer, or one without a graph for the unit's size is walked to
    // at its present position.
    following_ = GetConnectivityGraph(GetPlanningSizeBit(self)) != nullptr && !IsFlyer(vehicle) &&
                 D3DXVec3LengthSq(&v) >= kMovingSpeed * kMovingSpeed;
    if (following_)
        control.FollowTarget(vehicle, Vector3(0.0f, 0.0f, 0.0f));
    else
        control.MoveTo(vehicle->GetMatrix().Row(3));
}

void UnitBoardAgent::GetIn(GameObject* self, GameObject* vehicle) {
    // ExitState released the claim on leaving kGoTo. Without a new one CanStillBoard would fail at
    // the next think and end the agent beside the vehicle.
    ClaimRegistry::Claim(self, vehicle, ClaimRegistry::kSeat);
    GetControl().StopNavigation();
    CancelUnitChatter(chatterTag_);
    chatterTag_ = -1;
    Controllable* pilot = vehicle->GetSeatList().FirstObject();
    // Plays only when the first occupant in the seat list belongs to a player, half a second after
    // the entry begins.
    if (pilot != nullptr && pilot->GetPlayerIndex() >= 0)
        PlayUnitChatter(kChatterBoardingPlayer, self, nullptr, vehicle, GetMissionTime() + kChatterDelay);
}

void UnitBoardAgent::ExitState() {
    const int32_t state = GetState();
    if (state == kGoTo || state == kGetIn) ReleaseClaims();
}

bool UnitBoardAgent::CanStillBoard(GameObject* self, GameObject* vehicle) {
    Controllable* unit = GetOwner()->GetControllable();
    // The null tests stand first because the later ones use the pointers. A lost claim counts as
    // failure even if the vehicle itself could still be boarded.
    return vehicle != nullptr && self != nullptr && unit != nullptr && !IsFlyerInAir(vehicle) &&
           unit->CanBoardVehicle(vehicle) && ClaimRegistry::Has(self, vehicle, ClaimRegistry::kSeat);
}

void UnitBoardAgent::Think(float) {
    const int32_t state = GetState();
    if (state != kGoTo && state != kGetIn) return;
    const float limit = state == kGoTo ? kGoToLimit : kGetInLimit;
    // Each state has its own clock. An approach first entered at 100 and restarted at 112 still
    // ends after 130; a kGetIn entered at 120 also ends after 130, from its own 10 s.
    if (GetMissionTime() - entryTime_ > limit) {
        SetNextState(kFinished);
        return;
    }
    // Keeps the target, the weapon and the fire requests current, so the unit can still fight on
    // its way.
    GetTarget().Update();
    GameObject* self = GetUnitObject();
    GameObject* vehicle = vehicle_.Get();
    if (!CanStillBoard(self, vehicle)) {
        ReleaseClaims();
        SetNextState(kFinished);
        return;
    }
    ClaimRegistry::Claim(self, vehicle, ClaimRegistry::kSeat);
    AIUnitControl& control = GetControl();
    // The request is repeated at each think. This state has no branch for success: it lasts until
    // boarding is no longer possible, the limit passes or the agent is replaced.
    if (state == kGetIn) {
        control.RequestEnterVehicle(vehicle);
        control.LookAtObject(vehicle);
        return;
    }
    // Beside it first: an approach that ended there gets in rather than starting over.
    const Vector3 d = vehicle->GetBoundCenter() - self->GetBoundCenter();
    // With radii of 1 and 3 the reach is 5.5, so centres 5 apart (25 against 30.25) start the
    // entry.
    const float reach = self->GetBoundRadius() + vehicle->GetBoundRadius() + kReachMargin;
    if (D3DXVec3LengthSq(&d) < reach * reach)
        SetNextState(kGetIn);
    else if (!control.IsNavigating())
        SetNextState(kGoTo);
    control.LookAtObject(vehicle);
}

int UnitBoardAgent::HandleMessage(UnitMessage& m) {
    GameObject* vehicle = vehicle_.Get();
    switch (m.kind) {
    case 1: {
        GameObject* offered = m.GetObject();
        GameObject* self = GetUnitObject();
        if (offered == nullptr || offered == vehicle || self == nullptr) return 0;
        // Another object is considered only when it is strictly nearer than the current vehicle: 8
        // m against 10 m goes on to the base class, 10 m against 10 m is refused. Once the vehicle
        // is gone the distance no longer matters.
        if (vehicle != nullptr && !(DistanceSq(self, vehicle) > DistanceSq(self, offered))) return 0;
        return UnitAgent::HandleMessage(m) == 1 ? 1 : 0;
    }
    case 2:
    case 3:
    case 5:
    case 6:
        // These kinds are ignored while the way to the vehicle is clear of enemies, so the unit
        // boards first; otherwise the base class decides.
        if (vehicle != nullptr && IsWayClearOfEnemies(vehicle)) return 0;
        return UnitAgent::HandleMessage(m);
    default:
        return UnitAgent::HandleMessage(m);
    }
}
