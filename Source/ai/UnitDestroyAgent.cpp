#include "Source/ai/UnitDestroyAgent.h"

#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/Weapon.h"

namespace {

Vector3 PositionOf(const GameObject* o) { return o->GetMatrix().Row(3); }

// The unit's first weapon fights close up.
bool HasCloseCombatWeapon(Controllable* unit) {
    Weapon* w = unit != nullptr ? unit->GetWeapon(0) : nullptr;
    return w != nullptr && w->IsMelee();
}

}  // namespace

UnitAgent* NewUnitDestroyAgent(UnitController* owner, UnitCommand& command) {
    return new (std::nothrow) UnitDestroyAgent(owner, command);
}

UnitDestroyAgent::UnitDestroyAgent(UnitController* owner, UnitCommand& command) : UnitAgent(owner) {
    command.ReadOrder(order_);
    SetStates(kStart, kApproach);
}

bool UnitDestroyAgent::TargetPosition(Vector3* out) {
    if (order_.GetPosition(out)) return true;
    if (order_.targetKind == UnitOrder::kCharacter) SetNextState(kWaitUnit);
    else SetNextState(kFinished);
    return false;
}

void UnitDestroyAgent::Approach() {
    GameObject* self = GetUnitObject();
    Vector3 target;
    if (self == nullptr || !TargetPosition(&target)) return;
    approached_ = target;
    FindFreePointForUnit(&target, self);
    Controllable* unit = GetOwner()->GetControllable();
    const float r = AIRandomRange(3.0f, 10.0f);
    float standoff = GetActiveMinRange(unit);
    if (!(r < standoff)) standoff = std::fmin(GetActiveEngageRange(unit), r);
    if (HasCloseCombatWeapon(unit)) standoff = 0.0f;
    Vector3 goal = target + FlatNormalize(GetAIRandomGenerator().NextSignedVector()) * standoff;
    RaycastObstaclesForUnit(target, &goal, self, nullptr);
    GetControl().MoveTo(goal);
}

void UnitDestroyAgent::EnterState() {
    if (GetState() == kApproach) Approach();
}

void UnitDestroyAgent::TakeTarget() {
    GameObject* self = GetUnitObject();
    GameObject* target = order_.targetKind == UnitOrder::kObject ? order_.GetObject() : nullptr;
    if (self == nullptr || target == nullptr || !(self->GetHealth() > self->GetMaxHealth() * 0.5f)) return;
    const float reach = kEngageRadii * GetPlanningRadius(self);
    const Vector3 d = PositionOf(target) - PositionOf(self);
    if (!(D3DXVec3LengthSq(&d) <= reach * reach)) return;
    UnitThreats& threats = GetOwner()->GetThreats();
    if (threats.GetCurrent() != target && !IsTargetVisibleFrom(self, target, nullptr)) return;
    GetTarget().SetTarget(target);
    threats.ReportFromAgent(target);
}

void UnitDestroyAgent::Think(float) {
    GetTarget().Update();
    switch (GetState()) {
    case kApproach: {
        Vector3 target;
        if (!TargetPosition(&target)) return;
        const Vector3 moved = target - approached_;
        if (D3DXVec3LengthSq(&moved) > kReplanDistance * kReplanDistance) {
            SetNextState(kApproach);
            return;
        }
        TakeTarget();
        break;
    }
    case kWaitUnit: {
        Vector3 target;
        if (order_.GetPosition(&target)) SetNextState(kApproach);
        break;
    }
    default: break;
    }
    SetPosture(0);
}

int UnitDestroyAgent::HandleMessage(UnitMessage& m) {
    switch (m.kind) {
    case 3:
        AlertOthers(m);
        SayFriendlyFire(m);
        return 0;
    case 2:
    case 5:
    case 6:
    case 22: return 0;
    default: return UnitAgent::HandleMessage(m);
    }
}
