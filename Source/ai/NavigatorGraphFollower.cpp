/*
 * Walks a long route as a chain of legs, asking for the next leg as soon as one arrives instead of
 * when the unit gets there. StartTravel plans the route and requests the first leg; each answer
 * comes in through SetPath, is appended to the follower, and makes NextLeg request another from
 * legEnd_, where the last one stopped. A null graph_ means that no further leg will be requested,
 * so UpdateTravel may finish when the path is walked. A blocked follower discards all this and
 * travel starts over.
 */
#include "Source/ai/NavigatorGraphFollower.h"

#include "Source/ai/AIPath.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ConnectivityGraph.h"
#include "Source/ai/ConnectivityGraphFollower.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/PathPlanner.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/objects/GameObject.h"

namespace {

constexpr int32_t kPathMessage = 9;
constexpr int32_t kLegPriority = 1;
constexpr uint32_t kJumpFlags = 0x6;

}  // namespace

NavigatorGraphFollower::NavigatorGraphFollower(AIUnitControl* owner, const Vector3& goal,
                                               const ObstacleExclusion& excluded, uint32_t options)
    : Navigator(owner), goal_(goal), excluded_(excluded), options_(options) {
    SetStates(kNone, kStateTravel);
}

NavigatorGraphFollower::~NavigatorGraphFollower() { DropGraph(); }

void NavigatorGraphFollower::DropGraph() {
    ConnectivityGraphFollower::Destroy(graph_);
    graph_ = nullptr;
}

void NavigatorGraphFollower::EnterState() {
    if (GetState() == kStateTravel) StartTravel();
}

void NavigatorGraphFollower::ExitState() {
    if (GetState() == kStateTravel) StopTravel();
}

void NavigatorGraphFollower::UpdateState(float dt) {
    if (GetState() == kStateTravel) UpdateTravel(dt);
}

// Also runs on re-entry after a blocked way, so the leftovers of the former route are cleared
// first.
void NavigatorGraphFollower::StartTravel() {
    ReleaseFollower();
    DropGraph();
    UnitController* unit = OwnerUnit();
    GameObject* self = OwnerObject();
    if (self == nullptr) return;
    const uint32_t bit = GetPlanningSizeBit(self);
    const float radius = GetPlanningRadius(self);
    Vector3 start = UnitPosition();
    FindFreePoint(&start, radius, bit, excluded_);
    legEnd_ = start;
    if (const ConnectivityGraph* graph = GetConnectivityGraph(bit)) {
        graph_ = ConnectivityGraphFollower::Create();
        if (graph_ != nullptr) {
            graph_->Init(unit);
            // With no graph or no route, the planner is asked for the whole way to goal_. A
            // waypoint that is the goal itself is not adjusted, so the caller's goal stands.
            if (!graph_->Plan(graph, start, goal_, bit)) DropGraph();
            else if (!graph_->IsAtGoal()) graph_->EnsureFreeWaypoint(radius);
        }
    }
    RequestLeg(start, graph_ != nullptr ? graph_->GetWaypoint() : goal_);
    // Comes after RequestLeg, which reads the last arc from the graph. An immediate answer may
    // already have dropped graph_ inside that call, hence the second null test.
    if (graph_ != nullptr && graph_->IsAtGoal()) DropGraph();
}

// Without the cancel, a late answer to an old request could be appended to the next route.
void NavigatorGraphFollower::StopTravel() {
    if (owner_ != nullptr && owner_->GetOwner() != nullptr) CancelPathRequests(owner_->GetOwner());
    DropGraph();
}

void NavigatorGraphFollower::RequestLeg(const Vector3& from, const Vector3& to) {
    UnitController* unit = OwnerUnit();
    GameObject* self = OwnerObject();
    if (self == nullptr) return;
    // Set before the request goes out, because an immediate answer leads to NextLeg, which takes
    // legEnd_ as the start of the following leg.
    legEnd_ = to;
    const ConnectivityArc* arc = graph_ != nullptr ? graph_->GetLastArc() : nullptr;
    if (arc != nullptr && (arc->flags & kJumpFlags) != 0) {
        // A jump arc: the leg is made at once, the jump on the node just short of the waypoint.
        AIPath* path = new AIPath;
        if (path == nullptr) return;
        const Vector3 toUnit = SafeNormalize(from - to);
        path->AddBack(from, 0);
        // From (0, 0, 0) to (10, 0, 0) this node lies at (9.9, 0, 0). The two arc bits move up to
        // the node's flags: 2 becomes 32 and 4 becomes 64.
        path->AddBack(to + toUnit * 0.1f, static_cast<uint16_t>(((arc->flags >> 1) & 3) * 32));
        path->AddBack(to, 0);
        UnitMessage m;
        UnitMessage::Init(m, kPathMessage);
        m.path = path;
        unit->HandleMessage(m);
        path->Release();
        return;
    }
    RequestPath(unit, from, GetPlanningRadius(self), to, GetPlanningSizeBit(self), kLegPriority, excluded_);
}

void NavigatorGraphFollower::SetPath(AIPath* path) {
    if (IsFinished()) return;
    ReceivePath(path);
}

void NavigatorGraphFollower::ReceivePath(AIPath* path) {
    if (path == nullptr) {
        // A failed leg does not end the journey here: the flag is set and the following leg is
        // still requested.
        gaveUp_ = true;
    } else {
        if (options_ != 0 && path->Last() != nullptr) path->Last()->flags |= AIPathNode::kFaceOnApproach;
        if (follower_ == nullptr) MakeFollower(path, excluded_, false);
        else follower_->AppendPath(path);
    }
    // Immediate answers arrive inside RequestLeg: the outer call prepares their legs in turn.
    ++legsDue_;
    // A nested call only raises the count. The outer loop lowers it to 0, calls NextLeg, finds it
    // back at 1 and goes round again, so a run of jump arcs does not deepen the call stack.
    if (receiving_) return;
    receiving_ = true;
    while (legsDue_ > 0) {
        --legsDue_;
        NextLeg();
    }
    receiving_ = false;
}

void NavigatorGraphFollower::NextLeg() {
    if (graph_ == nullptr) return;
    if (graph_->IsAtGoal()) {
        DropGraph();
        return;
    }
    // A copy is needed: RequestLeg takes its points by reference and overwrites legEnd_ before it
    // uses the start.
    const Vector3 from = legEnd_;
    if (!graph_->Advance()) {
        // No route on: the planner alone takes the unit the rest of the way.
        DropGraph();
        // The graph is dropped before this call so that RequestLeg sees no last arc and turns to
        // the planner.
        RequestLeg(from, goal_);
        return;
    }
    GameObject* self = OwnerObject();
    if (!graph_->IsAtGoal() && self != nullptr) graph_->EnsureFreeWaypoint(GetPlanningRadius(self));
    RequestLeg(from, graph_->GetWaypoint());
}

void NavigatorGraphFollower::UpdateTravel(float dt) {
    if (follower_ == nullptr) return;   // waiting for the first leg
    follower_->Update(dt);
    if (!follower_->IsFinished()) return;
    if (follower_->GetFinishReason() == PathFollower::kReasonBlocked) {
        SetNextState(kStateTravel);   // a fresh plan
        return;
    }
    // The finished follower is kept here, since ReceivePath appends the next leg to it.
    if (graph_ != nullptr) return;    // the next leg is on its way
    ReleaseFollower();
    FinishNormally();
}
