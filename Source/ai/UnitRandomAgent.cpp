/*
 * Walks a unit in random steps until it has left its starting place. Entering the wander state
 * issues the first move; each Think then either finishes, issues a new move or lets the current
 * one run. The start point is taken once, at construction, and distance is measured from there, so
 * steps that double back do not add up.
 */
#include "Source/ai/UnitRandomAgent.h"

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldier.h"

UnitAgent* NewUnitRandomAgent(UnitController* owner) { return new (std::nothrow) UnitRandomAgent(owner); }

UnitRandomAgent::UnitRandomAgent(UnitController* owner) : UnitAgent(owner) {
    if (GameObject* self = GetUnitObject()) start_ = self->GetMatrix().Row(3);
    SetStates(kStart, kWander);
}

void UnitRandomAgent::MoveSomewhere() {
    GameObject* self = GetUnitObject();
    if (self == nullptr) return;
    // The random offset is added to the present position, not to the start, so the steps can drift
    // outwards.
    GetControl().MoveAlong(self->GetMatrix().Row(3) + GetAIRandomGenerator().NextSignedVector() * kStep);
    lastMove_ = GetMissionTime();
}

void UnitRandomAgent::EnterState() {
    if (GetState() == kWander) MoveSomewhere();
}

void UnitRandomAgent::ExitState() { GetControl().SetModeValue(2); }

bool UnitRandomAgent::IsMovementStateSet() {
    GameObject* self = GetUnitObject();
    if (self == nullptr) return false;
    if (const auto* soldier = dynamic_cast<const EntitySoldier*>(self))
        return (static_cast<int32_t>(soldier->GetState()) & 3) != 0;
    const Controllable* c = self->GetControllable();
    return GetEntityKindIndex(self) == kKindRollgard && c != nullptr && (c->GetStateNumber() & 3) != 0;
}

void UnitRandomAgent::Think(float) {
    GetTarget().Update();
    GameObject* self = GetUnitObject();
    if (GetState() == kWander && self != nullptr) {
        AIUnitControl& control = GetControl();
        control.SetModeValue(1);
        const Vector3 at = self->GetMatrix().Row(3);
        const float reach = GetEntityKindIndex(self) == kKindRollgard ? kRollgardDistance : kDistance;
        const Vector3 d = at - start_;
        // Both conditions must hold: at an offset of (4, 0, 5) the square is 41, above 36, yet a
        // unit on occupied ground keeps wandering.
        if (D3DXVec3LengthSq(&d) > reach * reach && IsUnitPointFree(at, self)) {
            SetNextState(kFinished);
        } else if (IsMovementStateSet() || GetMissionTime() - lastMove_ > kMoveEvery || control.IsNavigationDone()) {
            MoveSomewhere();
        }
    }
    SetPosture(0);
}

int UnitRandomAgent::HandleMessage(UnitMessage& m) { return m.kind == 7 ? 0 : UnitAgent::HandleMessage(m); }
