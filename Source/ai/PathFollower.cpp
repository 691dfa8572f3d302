/*
 * Walks a unit along a reference-counted list of nodes, one leg at a time. InitWithPath takes the
 * path and Begin sets up the first leg. Update then runs any timed wait, the stuck check, the
 * arrival test and the blockage test in that order, and Advance moves current_ on to the next
 * node. SetupLeg copies the leg's points out of the nodes and Steer turns them into a move goal
 * for the unit control. current_ points into path_, so the two change together, and messages to
 * the controller can end the walk in the middle of a call.
 */
#include "Source/ai/PathFollower.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/PathGeometry.h"
#include "Source/ai/PathPlanner.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/GameObject.h"
#include "base/MemoryPool.h"

namespace {

constexpr float kLeanIn = 0.2f, kLeanHold = 1.2f, kLeanOut = 0.2f;
// The lean's in, hold and out times add up to 1.6, which fits inside this wait.
constexpr float kLeanWait = 2.0f;
constexpr float kLongWait = 9.0f;
constexpr float kLookHeight = 1.6f;
// The square root of one half: a level unit direction scaled by it, with the same amount upwards,
// is a unit vector rising at 45 degrees.
constexpr float kDiagonal = 0.70710677f;
constexpr float kNearNode = 10.0f;
constexpr float kShortLegSq = 1e-4f;
// Squares of 9 and 11, the band of flat distances in which a kFaceOnApproach node asks for its
// turn.
constexpr float kFaceNearSq = 81.0f, kFaceFarSq = 121.0f;
constexpr float kShortcut = 5.0f;
constexpr float kMoveDistance = 2.0f;
constexpr float kStillLimit = 3.0f, kNoProgressLimit = 5.0f;
constexpr float kRollgardLimit = 6.0f;
constexpr float kOnTarget = 0.2f;
constexpr float kLookAheadTime = 0.5f;
constexpr float kWalkerRadius = 3.0f;
constexpr int kWaitChatter = 6;
constexpr int kLongWaitChatter = 20;
constexpr int kWaypointMessage = 8;
constexpr int kStuckMessage = 7;

// The unit direction in the x-z plane; points with the same x and z give `none`, which avoids a
// division by zero.
Vector3 FlatDirection(const Vector3& from, const Vector3& to, const Vector3& none) {
    Vector3 d(to.x - from.x, 0.0f, to.z - from.z);
    const float l2 = d.x * d.x + d.z * d.z;
    return l2 > 0.0f ? d * (1.0f / std::sqrt(l2)) : none;
}

GameObject* ObjectOf(UnitController* unit) { return unit != nullptr ? unit->GetControlledObject() : nullptr; }

}  // namespace

MemoryPool& PathFollower::GetPool() {
    static MemoryPool s_pool("PathFollower", sizeof(PathFollower));
    return s_pool;
}

PathFollower* PathFollower::Create() {
    MemoryPool& pool = GetPool();
    if (pool.IsFull()) return nullptr;
    void* memory = pool.Allocate();
    return memory != nullptr ? new (memory) PathFollower() : nullptr;
}

void PathFollower::Destroy(PathFollower* f) {
    if (f == nullptr) return;
    // The path reference is dropped here because path_ is a plain pointer that the destructor
    // would leave alone. The object was built by placement new in the pool, so it is destroyed by
    // hand and its memory goes back with Free.
    f->Release();
    f->~PathFollower();
    GetPool().Free(f);
}

// Without a controlled object the target stands in for the position, so distances to the target
// read as zero and CheckStuck returns early.
Vector3 PathFollower::UnitPosition() const {
    const GameObject* o = ObjectOf(unit_);
    return o != nullptr ? o->GetCurrentMatrix().Row(3) : target_;
}

void PathFollower::InitWithPath(UnitController* unit, AIPath* path, const ObstacleExclusion& excluded,
                                bool reportWaypoints) {
    // The old path is released before the new one gains a reference, so a caller passing the path
    // already held here must own a reference itself.
    Release();
    unit_ = unit;
    path_ = path;
    excluded_ = excluded;
    reportWaypoints_ = reportWaypoints;
    if (path_ != nullptr) path_->AddRef();
    Begin();
}

void PathFollower::InitDirect(UnitController* unit, const Vector3& from, const Vector3& to,
                              const ObstacleExclusion& excluded, uint16_t fromFlags) {
    AIPath* path = new AIPath;
    if (path != nullptr) {
        // The start is a node of its own, so `fromFlags` are acted on when Update finds that node
        // reached.
        path->AddBack(from, fromFlags);
        path->AddBack(to, 0);
    }
    InitWithPath(unit, path, excluded, false);
    // InitWithPath took its own reference; dropping this one leaves the follower as the path's
    // owner.
    if (path != nullptr) path->Release();
}

void PathFollower::Release() {
    if (path_ != nullptr) path_->Release();
    path_ = nullptr;
    current_ = nullptr;
}

void PathFollower::Begin() {
    finished_ = false;
    reason_ = 0;
    stuckLevel_ = 0;
    stillTime_ = noProgressTime_ = 0.0f;
    actionEnd_ = 0.0f;
    actionKind_ = 0;
    // With the largest float as the best distance so far, the first stuck check counts as
    // progress.
    bestDistanceSq_ = FLT_MAX;
    anchor_ = UnitPosition();
    // A path without nodes ends as arrived, not blocked, so AppendPath can still restart it.
    if (path_ == nullptr || path_->First() == nullptr) {
        finished_ = true;
        reason_ = kReasonArrived;
        return;
    }
    // Marks the end of this stretch; Advance updates the path request priority when the mark is
    // reached.
    path_->Last()->flags |= AIPathNode::kSegmentEnd;
    AIPathNode* first = path_->First();
    const int32_t kind = GetEntityKindIndex(ObjectOf(unit_));
    const Vector3 at = UnitPosition();
    const Vector3 d = first->position - at;
    // A hover, or a flyer within 10 of the first node, takes that node as already reached and
    // starts on the leg to the second. Other units, and paths of one node, start with a leg from
    // where the unit stands.
    const bool fromFirst = kind == kKindHover || (kind == kKindFlyer && D3DXVec3LengthSq(&d) < kNearNode * kNearNode);
    if (fromFirst && first->next != nullptr) SetupLeg(first->position, first->next);
    else SetupLeg(at, first);
}

void PathFollower::AppendPath(AIPath* path) {
    if (path == nullptr || path_ == nullptr || (finished_ && reason_ == kReasonBlocked)) return;
    // Removal stops at current_, which would otherwise be left pointing at a removed node. The
    // total can therefore stay above kMaxNodes: with 30 held, 10 new and current_ second, one node
    // goes and 39 remain.
    while (path_->GetCount() + path->GetCount() > kMaxNodes && path_->First() != nullptr &&
           path_->First() != current_)
        path_->RemoveFirst();
    path_->AppendPath(*path);
    if (path_->Last() != nullptr) path_->Last()->flags |= AIPathNode::kSegmentEnd;
    finished_ = false;
    reason_ = 0;
    // After an arrival current_ still stands on the old last node, and Advance goes on from there
    // into the added ones. It is null here if the walk began with an empty path.
    if (current_ == nullptr) current_ = path_->First();
    if (unit_ != nullptr && unit_->GetAILevel() >= 3) {
        const GameObject* o = ObjectOf(unit_);
        const float r = GetPlanningRadius(o);
        // Walkers with a planning radius of 3 or less keep their sharp corners. For the rest a
        // wide pass comes before a tight one: a radius of 4 rounds at 40, then at 12.
        if (GetEntityKindIndex(o) != kKindWalker || r > kWalkerRadius) {
            const uint32_t bit = GetPlanningSizeBit(o);
            path_->RoundCorners(10.0f * r, r, bit);
            path_->RoundCorners(3.0f * r, r, bit);
        }
    }
    // target_, approach_ and pathEnd_ are copies of node data, so they are taken again now that
    // the list has changed. The leg keeps its start.
    if (current_ != nullptr) SetupLeg(legStart_, current_);
}

// Puts a detour before the current node and walks it first. Unlike AppendPath it also reopens a
// blocked walk. When the sum would pass kMaxNodes it returns false and inserts nothing, though the
// nodes before current_ have been dropped by then.
bool PathFollower::InsertPathAhead(AIPath* path) {
    if (path == nullptr || path_ == nullptr) return false;
    if (current_ != nullptr) path_->RemoveBefore(current_);
    if (path_->GetCount() + path->GetCount() > kMaxNodes) return false;
    path_->PrependReversed(*path);
    current_ = path_->First();
    finished_ = false;
    reason_ = 0;
    if (current_ != nullptr) SetupLeg(UnitPosition(), current_);
    return true;
}

void PathFollower::Pause(float seconds) {
    actionEnd_ = GetMissionTime() + seconds;
    actionKind_ = kActionLongWait;
}

void PathFollower::Update(float dt) {
    if (unit_ == nullptr) return;
    AIUnitControl& control = unit_->GetControl();
    // An end time of 0 means no action is running. A running one takes the whole update, so
    // waiting does not count towards being stuck. The update that sees the time run out still
    // holds; walking resumes with the next.
    if (actionEnd_ != 0.0f) {                                                   // 1
        if (actionKind_ == kActionLean) control.SetPostureMode(1);
        else if (actionKind_ == kActionLongWait) control.SetPostureRequest(2);
        if (GetMissionTime() > actionEnd_) {
            if (actionKind_ == kActionLean) control.SetPostureMode(0);
            actionEnd_ = 0.0f;
            actionKind_ = 0;
        }
        control.HoldPosition();
        return;
    }
    const int32_t kind = GetEntityKindIndex(ObjectOf(unit_));
    if (!finished_ && kind != kKindFlyer) CheckStuck(dt);                       // 2
    // Tested after CheckStuck because the controller's answer to its message may have ended or
    // released this walk.
    if (finished_ || current_ == nullptr) {
        SteerOrHold();
        return;
    }
    // PassedTarget catches a unit that crosses the arrival circle between two updates.
    if (AtTarget() || PassedTarget()) {                                          // 3
        AIPathNode* node = current_;
        const AIPathNode* next = node->next;
        const Vector3 at = UnitPosition();
        const uint16_t lean = node->flags & (AIPathNode::kLeanOneWay | AIPathNode::kLeanOtherWay);
        // With both lean flags set neither lean is requested, but the wait still runs.
        if (lean != 0) {
            if (lean == AIPathNode::kLeanOneWay) control.Lean(kLeanIn, kLeanHold, true, kLeanOut);
            else if (lean == AIPathNode::kLeanOtherWay) control.Lean(kLeanIn, kLeanHold, false, kLeanOut);
            float wait = kLeanWait;
            if ((node->flags & AIPathNode::kRandomWait) != 0) wait += static_cast<float>(AIRandomInt(2, 4));
            // Clearing the flags lets the same node go on after the wait; left set, they would
            // start the lean again each time. A node with lean, long wait and jump flags performs
            // them in that order over several updates.
            node->flags &= static_cast<uint16_t>(~(AIPathNode::kLeanOneWay | AIPathNode::kLeanOtherWay |
                                                   AIPathNode::kRandomWait));
            actionEnd_ = GetMissionTime() + wait;
            actionKind_ = kActionLean;
            control.RequestWeaponPose(true);
            if (next != nullptr) control.LookAtPoint(Vector3(next->position.x, at.y + kLookHeight, next->position.z));
            PlayUnitChatter(kWaitChatter, ObjectOf(unit_), nullptr, nullptr);
        } else if ((node->flags & AIPathNode::kLongWait) != 0) {
            node->flags &= static_cast<uint16_t>(~AIPathNode::kLongWait);
            actionEnd_ = GetMissionTime() + kLongWait;
            actionKind_ = kActionLongWait;
            PlayUnitChatter(kLongWaitChatter, ObjectOf(unit_), nullptr, nullptr);
        } else {
            if ((node->flags & (AIPathNode::kJetJump | AIPathNode::kJump)) != 0) {
                Vector3 dir(0.0f, 1.0f, 0.0f);
                if (next != nullptr) {
                    const Vector3 g = FlatDirection(at, next->position, Vector3(0.0f, 0.0f, 0.0f));
                    // A next node level along +x gives (0.707, 0.707, 0); with no next node, or
                    // one straight above, the jump goes straight up.
                    if (g.x != 0.0f || g.z != 0.0f) dir = Vector3(kDiagonal * g.x, kDiagonal, kDiagonal * g.z);
                }
                control.SetJumpDirection(dir);
                control.SetAction((node->flags & AIPathNode::kJetJump) != 0 ? AIUnitControl::kDirectedJumpRequest
                                                                             : AIUnitControl::kJumpRequest,
                                  true);
            } else if ((node->flags & AIPathNode::kFaceNext) != 0) {
                control.RequestFace(next != nullptr ? FlatDirection(at, next->position, Vector3(0.0f, 1.0f, 0.0f))
                                                    : Vector3(0.0f, 1.0f, 0.0f));
            }
            Advance();
        }
    } else if (ShortcutBlocked()) {                                              // 4
        finished_ = true;
        reason_ = kReasonBlocked;
    }
    // A wait or finish set above makes this hold the unit; otherwise it steers along the leg,
    // which may be new.
    SteerOrHold();                                                                // 5
}

bool PathFollower::AtTarget() {
    const GameObject* o = ObjectOf(unit_);
    const Vector3 at = UnitPosition();
    const float d2 = FlatDistanceSq(at, target_);
    // Nodes on the way use the steering scale, the last one the arrival radius. Posture mode 4
    // quarters either: 2 becomes 0.5.
    float radius = current_ == path_->Last() ? GetArrivalRadius(o) : GetSteeringScale(o);
    if (unit_->GetControl().GetPostureMode() == 4) radius *= 0.25f;
    if ((current_->flags & AIPathNode::kFaceOnApproach) != 0 && d2 > kFaceNearSq && d2 < kFaceFarSq) {
        unit_->GetControl().RequestFace(FlatDirection(at, target_, Vector3(0.0f, 1.0f, 0.0f)));
        current_->flags &= static_cast<uint16_t>(~AIPathNode::kFaceOnApproach);
    }
    return d2 < radius * radius;
}

// Tells whether the unit has crossed the line through the target at right angles to the leg,
// however far to the side. For a leg from x = 0 to 10 and a unit at x = 10.5 the product is 0.5 *
// 10 = 5, so it has passed. A purely vertical leg gives 0 and relies on AtTarget.
bool PathFollower::PassedTarget() const {
    const Vector3 leg = target_ - legStart_;
    // Legs shorter than 0.01 have no usable direction; counting them as passed keeps doubled nodes
    // from stalling the walk.
    if (D3DXVec3LengthSq(&leg) < kShortLegSq) return true;
    const Vector3 at = UnitPosition();
    if (GetEntityKindIndex(ObjectOf(unit_)) == kKindFlyer && FlatDistanceSq(at, target_) > kNearNode * kNearNode)
        return false;
    return (at.x - target_.x) * leg.x + (at.z - target_.z) * leg.z > 0.0f;
}

void PathFollower::Advance() {
    // Sent before current_ moves on, so the message and GetTarget both give the waypoint just
    // reached.
    if (reportWaypoints_) {
        UnitMessage m;
        UnitMessage::InitWithPosition(m, kWaypointMessage, target_);
        unit_->HandleMessage(m);
        if (path_ == nullptr || current_ == nullptr) return;   // the answer replaced the walk
    }
    if (!finished_ && (current_->flags & AIPathNode::kSegmentEnd) != 0) {
        current_->flags &= static_cast<uint16_t>(~AIPathNode::kSegmentEnd);
        UpdatePathRequestPriority(unit_);
    }
    // current_ stays on the last node so that AppendPath can continue from it.
    if (current_->next == nullptr) {
        finished_ = true;
        reason_ = kReasonArrived;
        return;
    }
    AIPathNode* previous = current_;
    // A copy is needed: SetupLeg takes `from` by reference and overwrites target_, so passing
    // target_ itself would shrink the incoming leg to nothing and lose the turn side.
    const Vector3 from = target_;
    current_ = current_->next;
    path_->RemoveBefore(previous);
    SetupLeg(from, current_);
    const Vector3 d = target_ - UnitPosition();
    // Progress is measured afresh, since the new target is usually farther away than the best
    // distance to the old one.
    bestDistanceSq_ = D3DXVec3LengthSq(&d);
    noProgressTime_ = 0.0f;
}

void PathFollower::SetupLeg(const Vector3& from, AIPathNode* node) {
    current_ = node;
    legStart_ = from;
    target_ = node->position;
    approachMode_ = 2;
    turnSide_ = 0;
    const Vector3 at = UnitPosition();
    if (node->next != nullptr) {
        afterTarget_ = node->next->position;
        Vector3 out = afterTarget_ - target_;
        // Exact equality holds when the caller passed the unit's own position as the start. Such a
        // leg gets approach mode 1 and no turn side.
        if (at.x == from.x && at.y == from.y && at.z == from.z) {
            if (D3DXVec3LengthSq(&out) > 0.0f) D3DXVec3Normalize(&approach_, &out);
            approachMode_ = 1;
        } else if (D3DXVec3LengthSq(&out) > 0.0f) {
            D3DXVec3Normalize(&approach_, &out);
            // The side the way turns to, from the incoming leg to the outgoing one.
            const float inX = target_.x - from.x, inZ = target_.z - from.z;
            const float cross = inX * out.z - inZ * out.x;
            // Going along +z and turning to +x gives 0 * 0 - 1 * 1 = -1; a turn to -x gives 1.
            turnSide_ = cross > 0.0f ? 1 : (cross < 0.0f ? -1 : 0);
        }
    } else {
        afterTarget_ = target_;
        Vector3 in = target_ - from;
        // The last node is approached along its own leg; a leg of no length leaves approach_ as it
        // was.
        if (D3DXVec3LengthSq(&in) > 0.0f) D3DXVec3Normalize(&approach_, &in);
    }
    pathEnd_ = path_->Last() != nullptr ? path_->Last()->position : target_;
    Steer();
}

void PathFollower::SteerOrHold() {
    if (unit_ == nullptr) return;
    if (finished_ || actionEnd_ != 0.0f || current_ == nullptr) unit_->GetControl().HoldPosition();
    else Steer();
}

void PathFollower::Steer() {
    if (unit_ == nullptr) return;
    GameObject* o = ObjectOf(unit_);
    Vector3 goal = target_;
    if (o != nullptr) {
        const Vector3 v = o->GetVelocity();
        const int32_t kind = GetEntityKindIndex(o);
        // Walkers use a fixed 20, so their goal lies about 10 ahead even from a standstill. Others
        // use their real speed: 8 looks 4 ahead.
        const float speed = kind == kKindWalker ? 20.0f : std::sqrt(D3DXVec3LengthSq(&v));
        // Flyers, hovers, walkers and ground units alike take the look-ahead
        // point on the leg (the soldier keeps no blocking vector yet).
        goal = GetLookAheadPoint(legStart_, target_, kLookAheadTime * speed, UnitPosition());
    }
    unit_->GetControl().SetMoveGoal(goal, target_, approach_, approachMode_, -1.0f, 1.0f);
}

bool PathFollower::ShortcutBlocked() const {
    const GameObject* o = ObjectOf(unit_);
    const Vector3 at = UnitPosition();
    Vector3 to = target_;
    const float d2 = FlatDistanceSq(at, to);
    // Tests at most the next 5 towards the target: at a distance of 20, k is 0.25. A nearer target
    // is tested as it is, which also keeps zero out of the division.
    if (d2 > kShortcut * kShortcut) {
        const float k = kShortcut / std::sqrt(d2);
        to = Vector3(at.x + (to.x - at.x) * k, to.y, at.z + (to.z - at.z) * k);
    }
    return IsSegmentBlocked(at, to, GetPlanningRadius(o), GetPlanningSizeBit(o), excluded_, true);
}

// Runs two clocks. stillTime_ grows while the unit stays within 2 of anchor_, noProgressTime_
// while it gets no nearer to the target than its best so far. A unit going in circles keeps moving
// the anchor but reaches level 1 after 5 seconds, while one that stands still reaches level 2
// after 3.
void PathFollower::CheckStuck(float dt) {
    stuckLevel_ = 0;
    const Vector3 at = UnitPosition();
    if (FlatDistanceSq(at, target_) < kOnTarget * kOnTarget) return;
    const bool rollgard = GetEntityKindIndex(ObjectOf(unit_)) == kKindRollgard;
    const float stillLimit = rollgard ? kRollgardLimit : kStillLimit;
    const float progressLimit = rollgard ? kRollgardLimit : kNoProgressLimit;
    const Vector3 moved = at - anchor_;
    if (D3DXVec3LengthSq(&moved) > kMoveDistance * kMoveDistance) {
        anchor_ = at;
        stillTime_ = 0.0f;
    } else {
        stillTime_ += dt;
        if (stillTime_ > stillLimit) stuckLevel_ = 2;
    }
    const Vector3 d = target_ - at;
    const float d2 = D3DXVec3LengthSq(&d);
    if (d2 < bestDistanceSq_) {
        bestDistanceSq_ = d2;
        noProgressTime_ = 0.0f;
    } else {
        noProgressTime_ += dt;
        // Not moving outranks no progress, so level 2 is kept when both limits are passed.
        if (noProgressTime_ > progressLimit && stuckLevel_ == 0) stuckLevel_ = 1;
    }
    if (stuckLevel_ != 0) {
        // The clocks keep running, so the message is repeated with each check while the unit stays
        // stuck. It goes last because the controller may replace the walk while handling it.
        UnitMessage m;
        UnitMessage::InitWithValue(m, kStuckMessage, 0.0f, stuckLevel_);   // the level in the second word
        unit_->HandleMessage(m);
    }
}
