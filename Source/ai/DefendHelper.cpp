/*
 * Keeps a unit near the point of its order and gives it something to do there. From kGoToPoint it
 * settles into kHold, may take a nearby hint or wander, and lends control to the snipe, repair,
 * patrol and mine helpers, whose end leads back to kGoToPoint. UpdateState asks for the order's
 * point anew in each state but kWaitObject, so a moving target draws the unit along. hint_ is
 * shared by the search, the wander and the hold, while defendPoint_ and remembered_ hold earlier
 * points against which movement is measured.
 */
#include "Source/ai/DefendHelper.h"

#include <cfloat>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/Obstacle.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitMessage.h"
#include "Source/objects/GameObject.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"

namespace {

constexpr uint32_t kSoldier = HashName("EntitySoldier");
constexpr int32_t kWanderHints = 10;
constexpr float kObstacleNear = 5.0f;
constexpr int32_t kPostureCrouchWalk = 4;
constexpr uint8_t kRunOption = 1;   // the run flag, as the option byte of MoveTo

Vector3 PositionOf(const GameObject* o) { return o->GetMatrix().Row(3); }

float DistanceSq(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return D3DXVec3Dot(&d, &d);
}

// The nearest unclaimed hint to the point of those found.
BaseHint* Nearest(BaseHint** found, int32_t n, const Vector3& point) {
    BaseHint* best = nullptr;
    float bestSq = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        // Skips hints claimed by the asking unit too, as the claimer is not compared.
        if (found[i] == nullptr || found[i]->IsClaimed()) continue;
        const float sq = DistanceSq(found[i]->GetPosition(), point);
        if (best == nullptr || sq < bestSq) {
            best = found[i];
            bestSq = sq;
        }
    }
    return best;
}

}  // namespace

DefendHelper::DefendHelper(UnitAgent* agent)
    : agent_(agent), snipe_(agent), repair_(agent), patrolPath_(agent), idle_(agent), mine_(agent) {}

// Keeps its own copy of the order and enters kGoToPoint at once; if the order has no position,
// that entry already calls LoseOrder.
void DefendHelper::Start(const UnitOrder& order) {
    order_ = order;
    SetNextState(kGoToPoint);
    ApplyTransitions();
}

void DefendHelper::Finish() {
    mine_.Finish();
    idle_.Finish();
    patrolPath_.Finish();
    snipe_.Finish();
    HelperFsm::Finish();
}

float DefendHelper::GetPriority() const {
    const int32_t s = GetState();
    return s == kHold || s == kToHint || s == kSnipe ? 2.0f : 1.5f;
}

int DefendHelper::ForwardPatrolMessage(const UnitMessage& message) {
    if (GetState() != kPatrolPath || message.kind != PatrolPathHelper::kNodeReached) return 0;
    return patrolPath_.HandleMessage(message);
}

// False means that the order gives no position. Otherwise the point is shifted to one that is free
// for the unit, so it can differ from the order's own position.
bool DefendHelper::OrderPoint(Vector3* out) {
    if (!order_.GetPosition(out)) return false;
    if (GameObject* unit = agent_->GetUnitObject()) FindFreePointForUnit(out, unit);
    return true;
}

// A character may have a position again later, so the helper waits for it; other kinds of target
// end the helper.
void DefendHelper::LoseOrder() { SetNextState(order_.targetKind == UnitOrder::kCharacter ? kWaitObject : kFinished); }

// Needs both a unit far from the point and a point that has moved since the last kGoToPoint. A
// unit that is merely far from an unmoved point is not sent again.
bool DefendHelper::RestartTest(const Vector3& point) {
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr || DistanceSq(PositionOf(unit), point) <= kRestartFarSq) return false;
    if (DistanceSq(point, defendPoint_) <= (GetState() == kGoToPoint ? kMovedSq : kMovedNearSq)) return false;
    SetNextState(kGoToPoint);
    return true;
}

bool DefendHelper::MovedTest(const Vector3& point) {
    if (DistanceSq(point, remembered_) <= kMovedSq) return false;
    remembered_ = point;
    hintTimer_ = 0.0f;
    SetNextState(kGoToPoint);
    return true;
}

// Waits until the point has stayed near remembered_ for longer than kHintSearchAfter; a larger
// move restarts the count.
bool DefendHelper::HintSearch(const Vector3& point, float dt) {
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr || !unit->IsKindOf(kSoldier)) return false;
    if (DistanceSq(point, remembered_) <= kMovedSq) {
        hintTimer_ += dt;
    } else {
        hintTimer_ = 0.0f;
        remembered_ = point;
    }
    if (!(hintTimer_ > kHintSearchAfter)) return false;
    // Set whether or not a hint is found, so this value decides how soon another search may run.
    hintTimer_ = kHintSearchAgain;
    BaseHint* found[kHintCount];
    int32_t n = FindHints(BaseHint::kDefend, unit, point, kHintReach, kHintCount, found);
    BaseHint* hint = Nearest(found, n, point);
    if (hint == nullptr) {
        // Cover hints are searched only when no unclaimed defend hint was found.
        n = FindHintsType8(unit, point, kHintReach, found);
        hint = Nearest(found, n, point);
    }
    if (hint == nullptr) return false;
    hint->Claim(unit);
    hint_ = hint;
    SetNextState(kToHint);
    return true;
}

// The order is the precedence. TryStart starts a helper when it succeeds, and the chain stops
// there, so two helpers are not started together.
bool DefendHelper::SubHelperTests(bool withPatrol) {
    if (snipe_.TryStart()) {
        SetNextState(kSnipe);
    } else if (repair_.TryStart() == 1) {
        SetNextState(kRepair);
    } else if (withPatrol && patrolPath_.TryStart()) {
        SetNextState(kPatrolPath);
    } else if (mine_.TryStart()) {
        SetNextState(kMines);
    } else {
        return false;
    }
    return true;
}

// Walks a path of three nodes: the current place, a stop with a pause, and an end that is a
// claimed hint if one is reachable from the stop.
void DefendHelper::EnterWander() {
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr) return;
    const Vector3 at = PositionOf(unit);
    const uint32_t size = GetPlanningSizeBit(unit);
    const float radius = GetPlanningRadius(unit);
    Vector3 via = at;
    bool placed = false;
    // Tests one random bit, so about half of the wanders try the corners of a nearby obstacle
    // before a random direction.
    if (((RandomNext() >> 16) & 0x10) != 0) {
        Obstacle* blocker = nullptr;
        if (!IsPointFree(at, size, kObstacleNear, &blocker, ObstacleExclusion(GetUnitVehicleObstacle(unit))) &&
            blocker != nullptr) {
            // Starts at a random corner and goes round: with first = 3 the order is 3, 0, 1, 2,
            // and the first corner with an unblocked straight way is used.
            const int32_t first = static_cast<int32_t>(RandomNext() % 4u);
            for (int32_t i = 0; i < 4 && !placed; ++i) {
                const Vector3 corner = blocker->GetCorner((first + i) % 4, radius, 0.0f);
                if (!IsUnitSegmentBlocked(at, corner, unit)) {
                    via = corner;
                    placed = true;
                }
            }
        }
    }
    if (!placed) {
        via = at + FlatNormalize(g_GameRandom.NextSignedVector()) * kWanderReach;
        Vector3 normal;
        RaycastObstaclesForUnit(at, &via, unit, &normal);
    }
    // Without a usable hint the path ends at the stop and hint_ keeps its former value.
    Vector3 destination = via;
    BaseHint* found[kWanderHints];
    const int32_t n = FindHints(BaseHint::kDefend, unit, via, kWanderHintReach, kWanderHints, found);
    for (int32_t i = 0; i < n; ++i) {
        if (found[i]->IsClaimed() || IsUnitSegmentBlocked(via, found[i]->GetPosition(), unit)) continue;
        found[i]->Claim(unit);
        hint_ = found[i];
        destination = found[i]->GetPosition();
        break;
    }
    AIPath* path = new AIPath;
    if (path == nullptr) return;
    path->AddBack(at, 0);
    const uint16_t pause = (RandomNext() & 1u) != 0
                               ? AIPathNode::kLongWait
                               : AIPathNode::kRandomWait | AIPathNode::kLeanOtherWay | AIPathNode::kLeanOneWay;
    path->AddBack(via, pause);
    path->AddBack(destination, 0);
    agent_->GetControl().FollowPath(path);
    // Gives up this function's own reference once the control has the path, so path must not be
    // used after this.
    path->Release();
}

void DefendHelper::EnterState() {
    GameObject* unit = agent_->GetUnitObject();
    AIUnitControl& control = agent_->GetControl();
    switch (GetState()) {
    case kGoToPoint: {
        // Lets the next HintSearch pass its wait at once if the point is still near remembered_.
        // Adding a frame's dt to FLT_MAX leaves it unchanged, so it does not overflow.
        hintTimer_ = FLT_MAX;
        Vector3 point;
        if (unit == nullptr || !OrderPoint(&point)) {
            LoseOrder();
            break;
        }
        // Stores the order's point and not the scattered goal below, so RestartTest measures only
        // the movement of the order.
        defendPoint_ = point;
        // Scatters the goal 2 to 5 m around the point: direction (1, 0, 0) and 3 m turn (10, 0,
        // 10) into (13, 0, 10). The ray then runs from the point to this goal and may change it.
        Vector3 goal = point + FlatNormalize(g_GameRandom.NextSignedVector()) * AIRandomRange(2.0f, 5.0f);
        Vector3 normal;
        RaycastObstacles(point, &goal, GetPlanningRadius(unit), &normal, GetPlanningSizeBit(unit),
                         ObstacleExclusion(GetUnitVehicleObstacle(unit)));
        control.MoveTo(goal, nullptr, false, kRunOption);
        break;
    }
    case kHold:
        if (hint_ != nullptr) idle_.Start(1, hint_);
        else idle_.Start(-1, nullptr);
        break;
    case kToHint: {
        if (hint_ == nullptr || unit == nullptr) {
            SetNextState(kGoToPoint);
            break;
        }
        Vector3 p = hint_->GetPosition();
        FindFreePointForUnit(&p, unit);
        control.MoveTo(p, nullptr, false, kRunOption);
        agent_->SetPosture(kPostureCrouchWalk);
        break;
    }
    case kWander:
        EnterWander();
        agent_->SetPosture(kPostureCrouchWalk);
        break;
    default: break;
    }
}

void DefendHelper::ExitState() {
    switch (GetState()) {
    case kHold: idle_.Finish(); break;
    case kToHint:
    // Undoes the kWanderSpeed set on each update of these states, which would otherwise slow the
    // next state's move.
    case kWander: agent_->GetControl().SetSpeedScale(1.0f); break;
    default: break;
    }
}

void DefendHelper::UpdateState(float dt) {
    const int32_t s = GetState();
    AIUnitControl& control = agent_->GetControl();
    GameObject* unit = agent_->GetUnitObject();
    Vector3 point(0.0f, 0.0f, 0.0f);
    // kWaitObject is left out because it waits for the order to have a position; testing here
    // would call LoseOrder on every update.
    if (s != kWaitObject) {
        if (!OrderPoint(&point)) {
            LoseOrder();
            return;
        }
        agent_->SetPosture(0);
    }
    switch (s) {
    case kGoToPoint:
        // Leaves the switch once a restart is requested, so that the tests below don't replace it
        // with another state.
        if (RestartTest(point)) break;
        if (!control.IsNavigating()) SetNextState(kHold);
        else if (mine_.TryStart()) SetNextState(kMines);
        else HintSearch(point, dt);
        break;
    case kHold:
        if (RestartTest(point)) break;
        if (hint_ != nullptr) {
            hint_->Claim(unit);
            if (MovedTest(point)) break;
            // True for 10 of 101 values, so a unit holding at a hint starts to wander on about one
            // update in ten.
            if (AIRandomInt(0, 100) > 90) {
                SetNextState(kWander);
                break;
            }
        } else if (HintSearch(point, dt)) {
            break;
        }
        // Idling advances only on updates in which no other helper has taken over.
        if (!SubHelperTests(true)) idle_.Step(dt, false);
        break;
    case kWaitObject: {
        Vector3 p;
        if (mine_.TryStart()) SetNextState(kMines);
        else if (order_.GetPosition(&p)) SetNextState(kGoToPoint);
        break;
    }
    case kPatrolPath:
    case kSnipe:
    case kMines: {
        HelperFsm& helper = s == kPatrolPath ? static_cast<HelperFsm&>(patrolPath_)
                            : s == kSnipe   ? static_cast<HelperFsm&>(snipe_)
                                            : static_cast<HelperFsm&>(mine_);
        if (s == kMines) {
            control.LookAlongMove();
            agent_->SetPosture(0);
        }
        helper.Step(dt, false);
        if (helper.IsFinished()) SetNextState(kGoToPoint);
        break;
    }
    case kRepair:
        if (!repair_.Update()) SetNextState(kGoToPoint);
        break;
    case kToHint:
    case kWander:
        agent_->SetPosture(kPostureCrouchWalk);
        control.LookAlongMove();
        control.SetSpeedScale(kWanderSpeed);
        if (hint_ != nullptr) hint_->Claim(unit);
        // Patrol is not offered here, so a unit on its way to a hint or wandering doesn't leave
        // for a patrol path.
        if (MovedTest(point) || SubHelperTests(false)) break;
        if (control.IsNavigating()) break;
        // When the move ends, only a unit close enough to its hint holds there; otherwise it
        // returns to the order's point.
        if (hint_ == nullptr || unit == nullptr || DistanceSq(PositionOf(unit), hint_->GetPosition()) > kArrivedSq)
            SetNextState(kGoToPoint);
        else
            SetNextState(kHold);
        break;
    default: break;
    }
}
