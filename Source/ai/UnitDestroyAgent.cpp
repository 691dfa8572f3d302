/*
 * Brings a unit to its order's target and makes that target its own. Approach picks a stand-off
 * point and remembers where the target was; Think compares that with the target's present
 * position, approaches again after a large move and otherwise lets TakeTarget check health,
 * distance and sight. A target without a position leads to kWaitUnit for a character and to the
 * finish for other kinds.
 */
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
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"

namespace {

constexpr uint32_t kBuildingTypeId = HashName("EntityBuilding");

Vector3 PositionOf(const GameObject* o) { return o->GetMatrix().Row(3); }

// The unit's first weapon fights close up.
bool HasCloseCombatWeapon(Controllable* unit) {
    Weapon* w = unit != nullptr ? unit->GetWeapon(0) : nullptr;
    return w != nullptr && w->IsMelee();
}

// The largest engage range among the unit's weapons whose ordnance is for buildings; 0 without one.
float AntiBuildingRange(Controllable* unit) {
    // Starting at 0 means that a unit without such a weapon fails the strict distance test in
    // TakeTarget and does not stop early.
    float best = 0.0f;
    const int32_t count = unit != nullptr ? unit->GetWeaponCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        Weapon* w = unit->GetWeapon(i);
        const WeaponClass* cls = w != nullptr ? w->GetBaseClass() : nullptr;
        if (cls == nullptr || cls->ordnanceClass == nullptr ||
            (cls->ordnanceClass->aiFlags & OrdnanceClassData::kAiAntiBuilding) == 0)
            continue;
        best = std::fmax(best, GetEngageRange(unit, cls));
    }
    return best;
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
    // Stored before the free-point search can alter target, so Think measures the target's own
    // movement and not the shift to a free point.
    approached_ = target;
    FindFreePointForUnit(&target, self);
    Controllable* unit = GetOwner()->GetControllable();
    const float r = AIRandomRange(3.0f, 10.0f);
    float standoff = GetActiveMinRange(unit);
    // A draw below the weapon's minimum range is replaced by that minimum; otherwise the draw is
    // capped by the engage range. With minimum 4 and engage range 50, a draw of 6 stays 6; with
    // minimum 8 it becomes 8. A close-combat weapon then overrides both with 0, which puts the
    // goal on the target.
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
    // Object orders alone get past this line, and the unit needs more than half its health: 100 of
    // 200 is not enough.
    if (self == nullptr || target == nullptr || !(self->GetHealth() > self->GetMaxHealth() * 0.5f)) return;
    const Vector3 d = PositionOf(target) - PositionOf(self);
    const float d2 = D3DXVec3LengthSq(&d);
    UnitThreats& threats = GetOwner()->GetThreats();
    // On the way to a building that is already the main threat: stop where a weapon for buildings reaches it.
    Controllable* unit = GetOwner()->GetControllable();
    if (!HasCloseCombatWeapon(unit) && GetControl().IsNavigating() && target->IsKindOf(kBuildingTypeId) &&
        threats.GetCurrent() == target) {
        const float r = AntiBuildingRange(unit);
        if (d2 < r * r) {
            GetControl().StopNavigation();
            GetTarget().SetTarget(target);
            threats.ReportFromAgent(target);
            return;
        }
    }
    // The reach grows with the unit: a planning radius of 0.5 gives 15 m. A target that is already
    // the main threat skips the sight test below, but not this distance test.
    const float reach = kEngageRadii * GetPlanningRadius(self);
    if (!(d2 <= reach * reach)) return;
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
        // Squares are compared: a move of 16 m gives 256 against 225, and entering kApproach again
        // plans from the new position.
        if (D3DXVec3LengthSq(&moved) > kReplanDistance * kReplanDistance) {
            SetNextState(kApproach);
            return;
        }
        TakeTarget();
        break;
    }
    case kWaitUnit: {
        Vector3 target;
        // Asks the order directly, because TargetPosition would request a state on each failure
        // while the character still has no unit.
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
    // These kinds are swallowed before the base handler sees them; 5 is the one ReportObject sends
    // for a hostile object, so meeting enemies does not change the state.
    case 2:
    case 5:
    case 6:
    case 22: return 0;
    default: return UnitAgent::HandleMessage(m);
    }
}
