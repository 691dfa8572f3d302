/*
 * Keeps a driver standing until its vehicle may leave, then moves to kFinished. The constructor
 * fixes the deadlines as absolute mission times, and Think weighs them against a nearby player,
 * the free seats and the team's seat claims, in that order. Messages act on the wait only by
 * clearing endTime_, which the next Think sees as an ordered time already over.
 */
#include "Source/ai/UnitWaitSecondaryAgent.h"

#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

UnitAgent* NewUnitWaitSecondaryAgent(UnitController* owner, float seconds, int32_t) {
    return new (std::nothrow) UnitWaitSecondaryAgent(owner, seconds);
}

// The call to the player falls due 7 to 10 s after construction, inside the 15 s for which a
// player can hold the vehicle, so there is time left to react to it.
UnitWaitSecondaryAgent::UnitWaitSecondaryAgent(UnitController* owner, float seconds)
    : UnitAgent(owner),
      endTime_(GetMissionTime() + seconds),
      earliestEnd_(GetMissionTime() + kEarliestEnd),
      chatterTime_(GetMissionTime() + AIRandomRange(7.0f, 10.0f)) {
    SetNextState(kWaiting);
}

GameObject* UnitWaitSecondaryAgent::GetVehicleObject() const {
    Controllable* unit = GetOwner()->GetControllable();
    const Character* who = unit != nullptr ? unit->GetCharacter() : nullptr;
    Controllable* vehicle = who != nullptr ? who->GetVehicle() : nullptr;
    return vehicle != nullptr ? vehicle->GetEntity() : nullptr;
}

bool UnitWaitSecondaryAgent::IsFlyerUnit() const { return GetEntityKindIndex(GetUnitObject()) == kKindFlyer; }

// Takes the first match in character order, not the nearest one. The look test is the cosine
// between the player's forward row and the direction to the vehicle: at 100 m (10000, within 22500
// but not under 144) a cosine of 0.9 passes 0.866 and 0.8 does not. Players already in a vehicle
// or steering something remotely are passed over.
GameObject* UnitWaitSecondaryAgent::FindNearbyPlayer(GameObject* vehicle) const {
    GameObject* unit = GetUnitObject();
    if (unit == nullptr || vehicle == nullptr) return nullptr;
    const Vector3 at = vehicle->GetMatrix().Row(3);
    const int32_t team = unit->GetTeam();
    for (int32_t i = 0; i < Character::GetCapacity(); ++i) {
        const Character* c = Character::Get(i);
        if (c == nullptr || c->GetPlayerIndex() < 0 || c->GetTeamIndex() != team) continue;
        if (c->GetVehicle() != nullptr || c->GetRemoteControlled() != nullptr) continue;
        Controllable* foot = c->GetUnit();
        GameObject* body = foot != nullptr ? foot->GetEntity() : nullptr;
        if (body == nullptr) continue;
        const Matrix4& m = body->GetMatrix();
        const Vector3 d = at - m.Row(3);
        const float dSq = D3DXVec3Dot(&d, &d);
        if (!(dSq <= kPlayerReachSq)) continue;
        if (dSq < kPlayerNearSq) return body;
        if (dSq > 0.0f && D3DXVec3Dot(&m.Row(2), &d) / std::sqrt(dSq) > kLookCos) return body;
    }
    return nullptr;
}

void UnitWaitSecondaryAgent::EnterState() {
    if (GetState() == kWaiting) GetControl().StopNavigation();
}

void UnitWaitSecondaryAgent::Think(float) {
    GetTarget().Update();
    if (GetState() != kWaiting) return;
    const float now = GetMissionTime();
    GameObject* vehicle = GetVehicleObject();
    if (vehicle == nullptr) {
        // Not a driver: the order is a plain wait of its time.
        if (now >= endTime_) SetNextState(kFinished);
        return;
    }
    // Checked before the seats, so a player in reach delays the start even when the seats are
    // full. Past earliestEnd_ the player no longer counts and the seat rules below decide.
    if (GameObject* player = FindNearbyPlayer(vehicle)) {
        if (chatterTime_ != 0.0f && now >= chatterTime_) {
            // Zero marks the call as made; it is spent even when no speaker is found in the
            // vehicle.
            chatterTime_ = 0.0f;
            if (GameObject* speaker = FindAISeatUnit(vehicle)) PlayUnitChatter(kChatterCallPlayer, speaker, nullptr, player);
        }
        if (now < earliestEnd_) return;
    }
    int32_t seats = 0;
    for (KtlList<Controllable>::Iterator it(vehicle->GetSeatList()); it.Get() != nullptr; it.Next()) ++seats;
    // With 4 seats, 2 taken and an ordered 4 s, the driver waits out the 4 s and then for as long
    // as its team has a seat claim on the vehicle; that second wait has no limit of its own. With
    // no seat free both waits are skipped.
    if (seats > CountOccupiedSeats(vehicle)) {
        if (now < endTime_) return;
        if (ClaimRegistry::CountTeamClaimsOn(vehicle, GetUnitObject()->GetTeam(), ClaimRegistry::kSeat) > 0) return;
    }
    SetNextState(kFinished);
}

// Kinds 1 and 22 are swallowed for every unit. Kinds 2, 3, 5 and 6 are answered here only for
// flyers; other units fall through to the base agent. Clearing endTime_ ends the ordered time
// alone: Think still applies the player and claim checks.
int UnitWaitSecondaryAgent::HandleMessage(UnitMessage& m) {
    const bool flyer = IsFlyerUnit();
    switch (m.kind) {
    case 2:
        if (!flyer) break;
        endTime_ = 0.0f;
        return 0;
    case 3:
        if (!flyer) break;
        endTime_ = 0.0f;
        ReportAttacker(m);
        return 0;
    case 1:
    case 22: return 0;
    case 5:
        if (flyer) return 0;
        break;
    case 6:
        if (!flyer) break;
        endTime_ = 0.0f;
        return 1;
    default: break;
    }
    return UnitAgent::HandleMessage(m);
}
