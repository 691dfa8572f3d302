/*
 * Keeps a unit with its leader by switching between formation following, loose staying,
 * regrouping, cover and combat. Think first confirms that the leader lives and deals with a leader
 * who has boarded a vehicle, then runs the step of the current state. EnterState starts the move
 * or the fight, and ExitState stops the helper that was running. Messages can also change the
 * state: an accepted combat command is stored first, because entering the fight state reads it
 * from there.
 */
#include "Source/ai/UnitFollowAgent.h"

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldier.h"

namespace {

constexpr int32_t kMaxEscorts = 2;
constexpr float kRegroupBehind = 10.0f;
constexpr float kRegroupSpread = 4.0f;
constexpr float kSlowLeader = 4.0f;
constexpr float kWideClearance = 10.0f;
constexpr int32_t kDismissedChatter = 25;

Vector3 PositionOf(const GameObject* o) { return o->GetMatrix().Row(3); }

// The leader's unit controller's agent target, when the leader is an AI unit.
GameObject* LeaderTarget(GameObject* leader) {
    Controllable* c = leader->GetControllable();
    UnitController* ai = c != nullptr ? UnitController::Cast(c->GetController()) : nullptr;
    return ai != nullptr ? ai->GetTargetObject() : nullptr;
}

}  // namespace

UnitAgent* NewUnitFollowAgent(UnitController* owner, const UnitCommand& command) {
    return new (std::nothrow) UnitFollowAgent(owner, command);
}

UnitFollowAgent::UnitFollowAgent(UnitController* owner, const UnitCommand& command)
    : UnitAgent(owner), cover_(this), combat_(this), closeFollow_(command.parameter != 0 ? 1 : 0) {
    // Any nonzero command parameter selects close following, which skips the regroup move and
    // starts in formation.
    leader_ = command.targetA;
    SetStates(kStart, closeFollow_ != 0 ? kClose : kRegroup);
}

GameObject* UnitFollowAgent::GetLeader() {
    GameObject* o = leader_.Get();
    if (o != nullptr && o->IsAlive()) return o;
    // Clearing the reference makes the loss permanent: a leader once found dead is not followed
    // again, even if the same object later counts as alive.
    leader_.Set(nullptr);
    return nullptr;
}

bool UnitFollowAgent::IsLeaderNear() {
    GameObject* leader = GetLeader();
    GameObject* self = GetUnitObject();
    return leader != nullptr && self != nullptr && FlatDistanceSq(PositionOf(leader), PositionOf(self)) <= kNear * kNear;
}

bool UnitFollowAgent::TryCover() {
    GameObject* leader = GetLeader();
    if (leader == nullptr) return false;
    // The comparison is strict, so a count of 2 formation claims still allows cover and a count of
    // 3 refuses it.
    if (ClaimRegistry::CountByTeam(leader, leader->GetTeam(), ClaimRegistry::kFormation) > kMaxEscorts) return false;
    return cover_.Start(CoverHelper::kFlank, leader);
}

void UnitFollowAgent::EnterState() {
    GameObject* self = GetUnitObject();
    switch (GetState()) {
    case kStart:
    case kFinished:
        // Drops the formation claims that have this unit as their target, both when the agent
        // starts and when it ends.
        if (self != nullptr) ClaimRegistry::RemoveOnTarget(self, ClaimRegistry::kFormation);
        break;
    case kClose:
        if (GetLeader() == nullptr) SetNextState(kFinished);
        break;
    case kFight:
        combat_.StartOrDefault(combatCommand_);
        break;
    case kRegroup: {
        GameObject* leader = GetLeader();
        if (leader == nullptr || self == nullptr) {
            SetNextState(kFinished);
            break;
        }
        const Matrix4& m = leader->GetMatrix();
        // Each try takes a point 10 m behind the leader plus a random offset scaled by 4, and the
        // first free one becomes the destination. If all 20 are blocked the agent finishes instead
        // of waiting for room.
        for (int32_t i = 0; i < kRegroupTries; ++i) {
            const Vector3 p =
                m.Row(3) - m.Row(2) * kRegroupBehind + GetAIRandomGenerator().NextSignedVector() * kRegroupSpread;
            if (IsUnitPointFree(p, self)) {
                GetControl().MoveTo(p);
                return;
            }
        }
        SetNextState(kFinished);
        break;
    }
    default: break;
    }
}

void UnitFollowAgent::ExitState() {
    // This relies on GetState still naming the state being left, so that the matching helper is
    // shut down.
    switch (GetState()) {
    case kFight: combat_.Stop(); break;
    case kCover: cover_.Finish(); break;
    default: break;
    }
}

float UnitFollowAgent::GetThinkFactor() const {
    return GetState() == kFight ? combat_.GetThinkFactor() : 1.0f;
}

bool UnitFollowAgent::AcceptsCommands(const UnitMessage& m) { return !IsFollowOrHoldCommand(m.command.kind); }

bool UnitFollowAgent::FollowIntoVehicle() {
    GameObject* leader = GetLeader();
    Controllable* c = leader != nullptr ? leader->GetControllable() : nullptr;
    Character* character = c != nullptr ? c->GetCharacter() : nullptr;
    Controllable* seat = character != nullptr ? character->GetVehicle() : nullptr;
    GameObject* vehicle = seat != nullptr ? seat->GetEntity() : nullptr;
    if (vehicle == nullptr) return false;
    // A unit of the kKindRollgard kind gets no board command, yet its agent finishes all the same
    // once the leader is in a vehicle.
    if (GetEntityKindIndex(GetUnitObject()) != kKindRollgard) {
        UnitCommand board;
        UnitCommand::InitBoard(board, -1, vehicle, vehicle->GetHandleId());
        GetOwner()->PushFrontCommand(board);
    }
    SetNextState(kFinished);
    return true;
}

void UnitFollowAgent::ThinkClose() {
    if (closeFollow_ == 0) {
        SetNextState(kRegroup);
        return;
    }
    GameObject* self = GetUnitObject();
    GameObject* leader = GetLeader();
    float factor;
    const auto* soldier = dynamic_cast<const EntitySoldier*>(self);
    // A soldier hovering on its jet skips the cover attempt and uses a tighter formation factor
    // than one on the ground.
    if (soldier != nullptr && soldier->GetState() == SoldierState::JetHover) {
        factor = 1.7f;
    } else {
        const Vector3 d = PositionOf(leader) - PositionOf(self);
        if (D3DXVec3LengthSq(&d) <= kCoverNear * kCoverNear && TryCover()) {
            SetNextState(kCover);
            return;
        }
        const Vector3& v = leader->GetVelocity();
        // The formation offset is widened a little for a slow leader: at speed 3 the squares
        // compare as 9 < 16 and the factor is 2.2, while at speed 5 it is 2.0.
        factor = D3DXVec3LengthSq(&v) < kSlowLeader * kSlowLeader ? 2.2f : 2.0f;
    }
    Vector3 offset;
    ClaimRegistry::GetFormationOffset(self, leader, GetOwner()->GetClearance() > kWideClearance ? 6 : 2, &offset);
    GetControl().FollowTarget(leader, offset * factor);
    UnitAgentTarget& target = GetTarget();
    // The leader's target is adopted only when the unit has neither a target nor a last seen
    // position of its own, and only if that target is hostile to the unit.
    if (!target.HasTarget() && !target.HasLastSeenPosition()) {
        GameObject* threat = LeaderTarget(leader);
        if (threat != nullptr && threat->GetTeamRelation(self) < 0) GetOwner()->GetThreats().SetMainThreat(threat);
    }
    KeepPosture();
}

void UnitFollowAgent::Think(float dt) {
    const int32_t s = GetState();
    if (s == kFinished) return;
    GetTarget().Update();
    GameObject* self = GetUnitObject();
    // The state steps below, ThinkClose among them, use the leader without a null check of their
    // own, so this test has to come before them.
    if (GetLeader() == nullptr || self == nullptr) {
        SetNextState(kFinished);
        return;
    }
    // Boarding comes before the state steps, so it interrupts even a running fight or a stay in
    // cover.
    if (FollowIntoVehicle()) return;
    AIUnitControl& control = GetControl();
    switch (s) {
    case kClose: ThinkClose(); break;
    case kStay:
        // The order sets the priority: a switch to close following wins, then catching up with a
        // distant leader, then cover; navigation stops only when none applies.
        if (closeFollow_ != 0) SetNextState(kClose);
        else if (!IsLeaderNear()) SetNextState(kRegroup);
        else if (TryCover()) SetNextState(kCover);
        else control.StopNavigation();
        break;
    case kFight:
        if (!IsLeaderNear()) {
            SetNextState(kRegroup);
        } else if (TryCover()) {
            SetNextState(kCover);
        } else {
            combat_.Step(dt, false);
            if (combat_.IsFinished()) SetNextState(kStay);
        }
        break;
    case kRegroup:
        // Cover is tried only while the unit is still moving. Once navigation ends, the distance
        // to the leader decides between staying and regrouping again.
        if (control.IsNavigating()) {
            if (TryCover()) SetNextState(kCover);
            else KeepPosture();
        } else {
            SetNextState(IsLeaderNear() ? kStay : kRegroup);
        }
        break;
    case kCover: {
        SetPosture(0);
        cover_.Step(dt, false);
        const Vector3 d = PositionOf(GetLeader()) - PositionOf(self);
        // This distance includes height, unlike IsLeaderNear. A leader 15 m away on the ground and
        // 15 m higher gives 225 + 225 = 450, above 400, so cover ends, although IsLeaderNear would
        // still accept the 225. The negated comparison also ends cover when the distance is not a
        // number.
        if (cover_.IsFinished() || !(D3DXVec3LengthSq(&d) <= kNear * kNear))
            SetNextState(closeFollow_ != 0 ? kClose : kRegroup);
        break;
    }
    default: break;
    }
}

int UnitFollowAgent::SwitchToFight(UnitMessage& m) {
    // The command must be copied before the message is blanked, since EnterState hands this copy
    // to the combat helper.
    combatCommand_ = m.command;
    m.command = UnitCommand{};
    SetNextState(kFight);
    return 1;
}

int UnitFollowAgent::HandleMessage(UnitMessage& m) {
    const int32_t s = GetState();
    switch (m.kind) {
    case 2:
    case 5:
    case 6:
        // The base class is asked only while staying. In every other state, or when it declines,
        // the command is blanked and the answer is 0, so following is not interrupted.
        if (s == kStay && UnitAgent::HandleMessage(m) == 1) return SwitchToFight(m);
        m.command = UnitCommand{};
        return 0;
    case 3:
        if (s == kStay) {
            if (ReportAttacker(m) == 1) return SwitchToFight(m);
            m.command = UnitCommand{};
            return 0;
        }
        // Outside the stay state an attack does not start a fight; the unit still alerts others
        // and goes through the friendly fire response.
        AlertOthers(m);
        SayFriendlyFire(m);
        return 0;
    case 1:
    case 17:
    case 22: return 0;
    case 15:
        // Only the current leader is counted, by raising the answer by one; a message without an
        // object is ignored.
        if (m.GetObject() == nullptr || m.GetObject() != GetLeader()) return 0;
        ++m.answer;
        return 1;
    case 16:
        if (closeFollow_ != 0) return 0;
        // The state is left alone here; the stay step, the end of cover and a later regroup that
        // reaches the stay state lead on to close following.
        closeFollow_ = 1;
        return 1;
    case 18:
        // A dismissal from anyone but the leader is refused with -1. The leader's own is
        // acknowledged by chatter delayed 0.5 to 1.3 s before the agent finishes.
        if (m.GetObject() == nullptr || m.GetObject() != GetLeader()) return -1;
        PlayUnitChatter(kDismissedChatter, GetUnitObject(), nullptr, GetLeader(), GetMissionTime() + AIRandomRange(0.5f, 1.3f));
        SetNextState(kFinished);
        return 1;
    case 21: {
        // A leader driven by a player's controller.
        GameObject* leader = GetLeader();
        const Controllable* c = leader != nullptr ? leader->GetControllable() : nullptr;
        if (c == nullptr || c->GetController() == nullptr || c->GetPlayerIndex() < 0) return 0;
        m.answer = kPlayerLevelBonus;
        return 1;
    }
    default: return UnitAgent::HandleMessage(m);
    }
}
