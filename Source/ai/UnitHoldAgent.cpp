/*
 * Holds a unit in place and turns its gaze between random look points while its commanding
 * character has a living presence as an entity. Entering the hold state picks the first point, and
 * Think replaces it now and then before passing it on with the posture. Think also spends a
 * patience countdown while the commander is far away, and finishes the agent when it runs out.
 */
#include "Source/ai/UnitHoldAgent.h"

#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitFollowAgent.h"
#include "Source/ai/UnitMessage.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace {

constexpr float kLookArc = 0.5235988f;   // 30 degrees

}  // namespace

UnitAgent* NewUnitHoldAgent(UnitController* owner) { return new (std::nothrow) UnitHoldAgent(owner); }

UnitHoldAgent::UnitHoldAgent(UnitController* owner) : UnitAgent(owner) { SetStates(kStart, kHold); }

bool UnitHoldAgent::AcceptsCommands(const UnitMessage& m) { return !IsFollowOrHoldCommand(m.command.kind); }

void UnitHoldAgent::EnterState() {
    if (GetState() == kHold) NewLookPoint();
}

void UnitHoldAgent::NewLookPoint() {
    GameObject* self = GetUnitObject();
    if (self == nullptr) return;
    const Vector3 at = self->GetMatrix().Row(3);
    UnitController* owner = GetOwner();
    Vector3 direction;
    if (owner->IsStationaryBuilding()) {
        const float a = AIRandomRange(-kLookArc, kLookArc);
        const Vector3& f = owner->GetInitialFacing();
        const float c = std::cos(a), s = std::sin(a);
        // Turns the facing about the vertical axis and keeps its height: a facing of (0, 0, 1)
        // turned by 30 degrees becomes about (0.5, 0, 0.87).
        direction = Vector3(f.x * c + f.z * s, f.y, f.z * c - f.x * s);
    } else {
        direction = GetAIRandomGenerator().NextSignedVector();
        direction.y = 0.0f;
    }
    lookPoint_ = at + direction * kLookDistance;
}

void UnitHoldAgent::Think(float) {
    if (GetState() == kFinished) return;
    GetTarget().Update();
    GameObject* self = GetUnitObject();
    Character* commander = GetOwner()->GetCommandingCharacter();
    Controllable* c = commander != nullptr ? commander->GetControllable() : nullptr;
    GameObject* body = c != nullptr ? c->GetEntity() : nullptr;
    if (body == nullptr || self == nullptr) {
        SetNextState(kFinished);
        return;
    }
    const Vector3 d = body->GetMatrix().Row(3) - self->GetMatrix().Row(3);
    if (D3DXVec3LengthSq(&d) > kCommanderReach * kCommanderReach) {
        // Patience is never refilled, so separate absences add up: 12 distant thinks, a return and
        // 5 more leave about 0.15 of the initial 1.
        countdown_ -= kPatienceLoss;
        if (countdown_ <= 0.0f) {
            SetNextState(kFinished);
            return;
        }
    }
    if (GetState() != kHold) return;
    if (AIRandomInt(0, 9) == 2) NewLookPoint();
    SetPostureAndLook(kKeepPosture, true, lookPoint_);
}

int UnitHoldAgent::HandleMessage(UnitMessage& m) { return m.kind == 1 ? 0 : UnitAgent::HandleMessage(m); }
