/*
 * Runs a deathmatch unit as a loop: entering kDecide flips a coin between roaming and hunting,
 * Think watches the walk and goes back to kDecide once navigation is done. Outside a fight a
 * combat notice breaks in: HandleMessage keeps its command in combatCommand_, and entering kFight
 * hands that to the combat helper, which Think steps until it finishes. A fight also ends in
 * kDecide, so the walk it interrupted is not resumed.
 */
#include "Source/ai/UnitDeathmatchAgent.h"

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ConnectivityGraph.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Team.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "base/RandomGenerator.h"

namespace {

// The class's unit-type mask of a unit that closes in on its quarry.
constexpr uint32_t kCloseInMask = 16;

Vector3 PositionOf(const GameObject* o) { return o->GetMatrix().Row(3); }

bool IsHostile(int32_t team, int32_t other) { return GameObject::GetTeamRelationRow(team, other) < 0; }

}  // namespace

UnitAgent* NewUnitDeathmatchAgent(UnitController* owner) { return new (std::nothrow) UnitDeathmatchAgent(owner); }

UnitDeathmatchAgent::UnitDeathmatchAgent(UnitController* owner) : UnitAgent(owner), combat_(this) {
    SetStates(kDecide, kDecide);
}

// Answers 1, 2 or 0. The coin is drawn only when both teams are hostile; a single hostile team is
// returned as it is.
int32_t UnitDeathmatchAgent::ChooseEnemyTeam(int32_t team) {
    if (IsHostile(team, 2)) return IsHostile(team, 1) && (RandomNext() & 1u) != 0 ? 1 : 2;
    return IsHostile(team, 1) ? 1 : 0;
}

void UnitDeathmatchAgent::EnterHunt() {
    GameObject* self = GetUnitObject();
    const Controllable* own = GetOwner()->GetControllable();
    const Character* me = own != nullptr ? own->GetCharacter() : nullptr;
    const Team* team = Team::GetByIndex(ChooseEnemyTeam(me != nullptr ? me->GetTeamIndex() : 3));
    Character* member = team != nullptr ? team->PickRandomMember() : nullptr;
    Controllable* c = member != nullptr ? member->GetControllable() : nullptr;
    GameObject* quarry = c != nullptr ? c->GetEntity() : nullptr;
    // With nobody to hunt the method leaves without a move order, and kHunt lasts until Think
    // finds navigation done.
    if (self == nullptr || quarry == nullptr) return;
    if (!CanAttack(GetOwner(), quarry)) {
        SetNextState(kRoam);
        return;
    }
    const Vector3 at = PositionOf(quarry);
    Vector3 goal;
    if (self->GetCategoryMask() == kCloseInMask) {
        // The goal is the near edge of the quarry, not its centre: a quarry at x = 0 with radius 3
        // and a unit at x = 50 give x = 3.
        goal = at + SafeNormalize(PositionOf(self) - at) * quarry->GetBoundRadius();
    } else {
        goal = at + GetAIRandomGenerator().NextSignedVector() * kHuntSpread;
        RaycastObstaclesForUnit(at, &goal, self, nullptr);
    }
    GetControl().MoveTo(goal);
}

void UnitDeathmatchAgent::EnterState() {
    GameObject* self = GetUnitObject();
    switch (GetState()) {
    case kDecide:
        // Think has no case for kHold, so the unit stays there until a combat notice starts a
        // fight; when that ends, kDecide tests the graph again.
        if (self == nullptr || GetConnectivityGraph(GetPlanningSizeBit(self)) == nullptr) SetNextState(kHold);
        else SetNextState((RandomNext() & 1u) != 0 ? kHunt : kRoam);
        break;
    case kRoam: GetControl().MoveTo(FindRandomReachablePoint(GetOwner())); break;
    case kHunt: EnterHunt(); break;
    case kFight:
        combat_.StartOrDefault(combatCommand_);
        break;
    case kHold: GetControl().StopNavigation(); break;
    default: break;
    }
}

void UnitDeathmatchAgent::ExitState() {
    if (GetState() == kFight) combat_.Stop();
}

void UnitDeathmatchAgent::CheckJetJump() {
    GameObject* self = GetUnitObject();
    const auto* soldier = dynamic_cast<const EntitySoldier*>(self);
    const EntitySoldierClass* cls = soldier != nullptr ? soldier->GetSoldierClass() : nullptr;
    if (cls == nullptr || !(cls->JetFuelRecharge > 0.0f)) return;
    const float now = GetMissionTime();
    if (!(soldier->GetJetFuel() > cls->JetMinFuel)) {
        nextJetJump_ = now + 5.0f + 10.0f * RandomFloat();
        return;
    }
    AIUnitControl& control = GetControl();
    if (control.IsJumpSequence() || !(now > nextJetJump_)) return;
    // The due time moves on before the coin and the clearance test, so a lost toss or a blocked
    // way uses up the turn too: due at 20 and tried at 21, the next is 25.
    nextJetJump_ += 5.0f;
    if ((RandomNext() & 1u) == 0) return;
    const Vector3 from = PositionOf(self);
    GameObject* ignore[1] = {self};
    if (CollisionSegmentBlocked(from, from + Vector3(0.0f, kJumpHeight, 0.0f), ignore, 1, kJumpMask)) return;
    control.SetJumpDirection(Vector3(0.0f, 0.0f, 0.0f));
    control.RequestJump();
}

void UnitDeathmatchAgent::Think(float dt) {
    switch (GetState()) {
    case kRoam:
    case kHunt: {
        GetTarget().Update();
        AIUnitControl& control = GetControl();
        control.LookAlongMove();
        control.SetPostureMode(0);
        CheckJetJump();
        if (control.IsNavigationDone()) SetNextState(kDecide);
        break;
    }
    case kFight:
        combat_.Step(dt, false);
        if (combat_.IsFinished()) SetNextState(kDecide);
        break;
    default: break;
    }
}

int UnitDeathmatchAgent::HandleMessage(UnitMessage& m) {
    if (!IsCombatNotice(m.kind)) return UnitAgent::HandleMessage(m);
    if (GetState() == kFight) return 0;
    // The base handler must answer 1 and leave a combat command in the message, otherwise the
    // notice is answered with 0. The command is stored before kFight is requested because
    // EnterState starts the helper from it.
    if (UnitAgent::HandleMessage(m) != 1 || m.command.kind != UnitCommand::kCombat) {
        m.command = UnitCommand{};
        return 0;
    }
    combatCommand_ = m.command;
    SetNextState(kFight);
    m.command = UnitCommand{};
    return 1;
}
