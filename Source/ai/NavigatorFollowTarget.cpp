/*
 * Keeps a unit behind a moving object by leading it along recorded follow points instead of
 * straight at the object. Each UpdateState first records a point in a ring, then either approaches
 * until CatchTrail finds a point within reach or walks on from the point caught. Entering the
 * travel state restarts the ring at the target, which is also how a full ring or a completed
 * approach is handled. When the target is gone or the way is blocked it calls Finish directly, so
 * no finish message goes to the controller.
 */
#include "Source/ai/NavigatorFollowTarget.h"

#include <cmath>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/ConnectivityGraph.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/SoldierState.h"
#include "base/SinCosTable.h"

namespace {

constexpr float kTrailSpacing = 2.0f;
// Within kCatchNear a trail point counts as caught without a line test. Up to kCatchFar the
// straight line must be free, and that test runs at most once per kCatchFarGap.
constexpr float kCatchNear = 2.0f;
constexpr float kCatchFar = 30.0f;
constexpr float kCatchFarGap = 2.0f;
constexpr float kDirectReach = 100.0f;
constexpr float kWobbleScale = 0.3f;

float DistanceSq(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// Nothing random is kept: the same identity, slot and size give the same result on each call, so
// the follow point doesn't jitter. The x part lies within 1 either way and the z part within 0.5,
// which kWobbleScale later cuts to 0.3 and 0.15.
Vector3 NavigatorFollowTarget::Wobble(int32_t identity, int32_t slot, float size) {
    uint32_t x = static_cast<uint32_t>(identity + 1009 * slot) ^ 0xC71C2830u;
    float u[4];
    for (float& v : u) {
        x = x * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so v is at least 0 and below 1.
        v = static_cast<float>(x >> 8) / 16777216.0f;
    }
    const float b = 0.2f * size;
    return Vector3(FastSin((u[0] + 0.5f) * b + 6.2831853f * u[1]), 0.0f,
                   0.5f * FastCos((u[2] + 0.5f) * b + 6.2831853f * u[3]));
}

NavigatorFollowTarget::NavigatorFollowTarget(AIUnitControl* owner, GameObject* target,
                                             const ObstacleExclusion& excluded, const Vector3& offset)
    : NavigatorGraphFollower(owner, target != nullptr ? target->GetMatrix().Row(3) : Vector3(0, 0, 0), excluded, 0),
      offset_(offset) {
    target_.Set(target);
    trail_[0] = goal_;
}

// The offset must match exactly. A finished navigator refuses, so the caller has to make a new
// one.
bool NavigatorFollowTarget::Accepts(GameObject* target, const Vector3& offset) {
    return !IsFinished() && target_.Get() == target && offset == offset_;
}

void NavigatorFollowTarget::EnterState() {
    GameObject* target = target_.Get();
    if (GetState() != kStateTravel || target == nullptr) return;
    // Approach: the trail starts again at the target.
    trail_[0] = target->GetMatrix().Row(3);
    trailFlags_[0] = 0;
    // One point in the ring: Newest() is now 0, the same as read_.
    write_ = 1;
    read_ = 0;
    goal_ = trail_[0];
    if (CatchTrail()) {
        SetNextState(kStateTrail);
        return;
    }
    GameObject* self = OwnerObject();
    if (self == nullptr) return;
    const Vector3 at = UnitPosition();
    if (GetConnectivityGraph(GetPlanningSizeBit(self)) != nullptr && DistanceSq(at, goal_) < kDirectReach * kDirectReach &&
        !IsSegmentBlocked(at, goal_, GetPlanningRadius(self), GetPlanningSizeBit(self), excluded_, false)) {
        // No graph follower exists on this branch, so UpdateState reads the end of this way as the
        // end of the approach and enters travel again.
        MakeDirectFollower(at, goal_, excluded_);
        return;
    }
    StartTravel();
}

// Leaving travel cancels the open path requests; SetPath also ignores an answer that still comes
// while the trail is walked.
void NavigatorFollowTarget::ExitState() {
    if (GetState() == kStateTravel) StopTravel();
}

void NavigatorFollowTarget::SetPath(AIPath* path) {
    if (IsFinished() || GetState() != kStateTravel) return;
    ReceivePath(path);
}

void NavigatorFollowTarget::RecordTrail() {
    GameObject* target = target_.Get();
    GameObject* self = OwnerObject();
    if (target == nullptr || self == nullptr) return;
    const int32_t slot = ClaimRegistry::FormationIndex(target, self);
    const float size = 6.0f * target->GetBoundRadius();
    const Vector3 local = offset_ + Wobble(target->GetHandleId(), slot, size) * kWobbleScale;
    const Matrix4& m = target->GetMatrix();
    // Rows 0 to 2 are the target's axes and row 3 its position. An offset of (1, 0, -2) means 1
    // along the first axis and 2 back along the third, before the wobble.
    Vector3 p = m.Row(3) + m.Row(0) * local.x + m.Row(1) * local.y + m.Row(2) * local.z;
    RaycastObstacles(m.Row(3), &p, GetPlanningRadius(self), nullptr, GetPlanningSizeBit(self), excluded_);
    // Must stay ahead of the spacing test, or the jump of a leader that has moved less than 2
    // would be missed.
    CopyLeaderJump(target, self);
    if (DistanceSq(p, trail_[Newest()]) < kTrailSpacing * kTrailSpacing) return;
    const int32_t next = (write_ + 1) % kTrail;
    // One slot stays empty, because equal indices would read as an empty trail. With read_ at 0
    // and write_ at 31 the ring is full.
    if (next == read_) {
        SetNextState(kStateTravel);   // the ring is full: approach again
        return;
    }
    trail_[write_] = p;
    trailFlags_[write_] = 0;
    write_ = next;
}

void NavigatorFollowTarget::CopyLeaderJump(GameObject* target, GameObject* self) {
    // A soldier following a soldier: the jump the leader starts is made at the newest point.
    const auto* leader = dynamic_cast<const EntitySoldier*>(target);
    uint16_t jump = 0;
    if (leader != nullptr && dynamic_cast<const EntitySoldier*>(self) != nullptr) {
        const SoldierState state = leader->GetState();
        if (state == SoldierState::Jump) jump = AIPathNode::kJump;
        else if (state == SoldierState::JetJump || state == SoldierState::JetHover) jump = AIPathNode::kJetJump;
    }
    // Marks only the start of a jump. The leader stays in the jump state over several updates, and
    // leaderJumping_ keeps those from marking further points.
    if (jump != 0 && !leaderJumping_) trailFlags_[Newest()] = jump;
    leaderJumping_ = jump != 0;
}

// Searches from the newest point back to read_, so the unit cuts to the latest point it can reach.
// read_ never moves back to an older point.
bool NavigatorFollowTarget::CatchTrail() {
    GameObject* self = OwnerObject();
    if (self == nullptr) return false;
    const Vector3 at = UnitPosition();
    const float now = GetMissionTime();
    const bool farTest = now >= lastTrailTest_ + kCatchFarGap;
    if (farTest) lastTrailTest_ = now;
    for (int32_t i = Newest();; i = (i + kTrail - 1) % kTrail) {
        const float d = FlatDistanceSq(at, trail_[i]);
        // Stepping back one from the newest leaves WalkTrail a leg to walk: with read_ 2 and
        // newest 5, catching 5 sets read_ to 4 and the leg leads to 5.
        if (d <= kCatchNear * kCatchNear ||
            (farTest && d <= kCatchFar * kCatchFar &&
             !IsSegmentBlocked(at, trail_[i], GetPlanningRadius(self), GetPlanningSizeBit(self), excluded_, false))) {
            // The newest point caught counts as the one before it.
            read_ = i == Newest() && i != read_ ? (i + kTrail - 1) % kTrail : i;
            return true;
        }
        if (i == read_) return false;
    }
}

void NavigatorFollowTarget::WalkTrail(float dt) {
    const int32_t before = read_;
    CatchTrail();
    // A jump copied at a point the catch passed is made now, from here towards the next leg.
    uint16_t jump = 0;
    // Going from 2 to 5 looks at points 3, 4 and 5. The latest flag wins, and clearing each one
    // keeps a jump from being made twice.
    for (int32_t i = before; i != read_; i = (i + 1) % kTrail) {
        const int32_t passed = (i + 1) % kTrail;
        jump = trailFlags_[passed] != 0 ? trailFlags_[passed] : jump;
        trailFlags_[passed] = 0;
    }
    const Vector3 at = UnitPosition();
    owner_->SetPostureMode(FlatDistanceSq(at, trail_[Newest()]) > 1.0f ? 3 : 0);
    const Vector3 leg = trail_[(read_ + 1) % kTrail == write_ ? Newest() : (read_ + 1) % kTrail];
    // A new follower is made only for a jump or when the leg's end has moved by more than 0.01;
    // otherwise the current one keeps its progress.
    if (jump != 0 || follower_ == nullptr || DistanceSq(follower_->GetPathEnd(), leg) > 0.0001f)
        MakeDirectFollower(at, leg, excluded_, jump);
    if (follower_ != nullptr) follower_->Update(dt);
}

void NavigatorFollowTarget::UpdateState(float dt) {
    if (target_.Get() == nullptr) {
        ReleaseFollower();
        Finish();
        return;
    }
    RecordTrail();
    // A full ring has just asked for a new approach, so this trail is not used any further.
    if (GetNextState() != kNone) return;
    if (GetState() == kStateTravel) {
        if (CatchTrail()) {
            SetNextState(kStateTrail);
            return;
        }
        if (follower_ == nullptr) return;   // waiting for the first leg
        follower_->Update(dt);
    } else if (GetState() == kStateTrail) {
        WalkTrail(dt);
    }
    // On the trail, a follower that ended normally is kept; WalkTrail replaces it once the leg's
    // end moves.
    if (follower_ == nullptr || !follower_->IsFinished()) return;
    if (follower_->GetFinishReason() == PathFollower::kReasonBlocked) {
        ReleaseFollower();
        Finish();
    } else if (GetState() == kStateTravel && GetGraphFollower() == nullptr) {
        SetNextState(kStateTravel);   // at the approach goal: the target has moved on
    }
}
