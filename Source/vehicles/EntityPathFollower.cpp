/*
 * Moves a flyer along a chain of path nodes by sliding a parameter over a four-point curve, then
 * rolls, offsets and speeds it to suit. Joining a path fills the four points; each frame, Update
 * plans, advances the parameter, places and turns the object, and hands over to EndSegment once
 * the parameter reaches 1. The control points, their valid bits, the current node and the travel
 * direction are shared by nearly all of these steps and have to change together. Squadron members
 * also read their leader's place on the path to set their own speed. Followers sit in one global
 * list, so a level unload can detach them all.
 */
#include "Source/vehicles/EntityPathFollower.h"
#include "Source/vehicles/EntityPathFollowerNetState.h"

#include <algorithm>
#include <cmath>

#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/FlyHeightLimits.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "Source/weapons/WeaponNetBits.h"
#include "Source/world/EntityPath.h"
#include "Source/world/EntityPathBranch.h"
#include "base/Geometry.h"
#include "base/MemHeap.h"
#include "base/VectorMath.h"

namespace {

constexpr float kPi = 3.1415927f;

// A function-local static, so the list is constructed on first use, whichever caller comes first.
KtlList<EntityPathFollower>& List() {
    static KtlList<EntityPathFollower> list;
    return list;
}

// Followers made in a discarded level heap leave the list with it.
void ForgetFollowersIn(const void* begin, const void* end) {
    // The iterator moves on before the node is unlinked, since stepping from a removed node would
    // lose the rest of the list. The test is on the address of the list node, which is a member of
    // the follower.
    for (KtlList<EntityPathFollower>::Iterator it(List()); it.Get() != nullptr;) {
        KtlList<EntityPathFollower>::Node* n = it.GetNode();
        it.Next();
        if (LiesInSpan(n, begin, end)) List().Remove(n);
    }
}

float Length(const Vector3& v) { return std::sqrt(Dot(v, v)); }

// A zero or non-finite length gives the zero vector, so callers can test the result with a dot
// product instead of dividing by zero.
Vector3 Normalised(const Vector3& v) {
    const float l = Length(v);
    return l > 0.0f && std::isfinite(l) ? v * (1.0f / l) : Vector3(0, 0, 0);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The roll of a node: its rotation applied to the x axis, as an angle in the x-y plane.
float NodeRoll(const EntityPath& path, int32_t node) {
    if (node < 0 || static_cast<uint32_t>(node) >= path.GetNodeCount()) return 0.0f;
    Vector3 x(1, 0, 0);
    RotateVectorByQuaternion(path.GetNodeRotation(static_cast<uint32_t>(node)), &x, Vector3(1, 0, 0));
    const float r = std::atan2(x.y, x.x);
    return std::isfinite(r) ? r : 0.0f;
}

}  // namespace

KtlList<EntityPathFollower>& GetPathFollowerList() { return List(); }

void ClearPathFollowerList() {
    while (!List().IsEmpty()) List().Remove(List().First());
}

// Level unload (the entity paths are gone): every follower forgets its path, then the list is cleared.
void ClearPathFollowers() {
    // Paths are forgotten while the list is still whole; once it is cleared, the followers can no
    // longer be reached from here.
    for (KtlList<EntityPathFollower>::Iterator it(List()); it.Get() != nullptr; it.Next()) it.Get()->ForgetPath();
    ClearPathFollowerList();
}

EntityPathFollower::EntityPathFollower(const EntityPathFollowerClass* cls) : FlyerPathFollower(0), ownClass_(cls) {
    // The static initialiser runs once, so the discard hook is registered by the first follower
    // and not again for later ones.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetFollowersIn);
    (void)s_hooked;
    if (cls != nullptr) {
        speedTarget_ = cls->cruiseFactor;
        accelerationRate_ = cls->accelerationRate;
    }
    List().InsertTail(&listNode_, this);
}

// The path is released first because that needs the link and group still in place. On a
// multiplayer client ReleasePath returns at once, so a link that is still listed is removed here
// by hand. The list node is tested because ClearPathFollowerList may have unlinked it already.
EntityPathFollower::~EntityPathFollower() {
    ReleasePath();
    if (pathLink_.IsListed() && pathLink_.list != nullptr) pathLink_.list->Remove(&pathLink_);
    if (listNode_.IsListed()) List().Remove(&listNode_);
    if (IsInSquadron()) Leave();
}

// ---- The curve ----

Vector3 EntityPathFollower::CurvePosition(float t) const {
    // A Catmull-Rom segment: t = 0 gives points_[1] and t = 1 gives points_[2], while the outer
    // two points only shape the tangents. At t = 1 the terms for points 0, 1 and 3 cancel out, so
    // consecutive segments meet exactly.
    const Vector3 &p0 = points_[0], &p1 = points_[1], &p2 = points_[2], &p3 = points_[3];
    const Vector3 a = p0 * -0.5f + p2 * 0.5f;
    const Vector3 b = p0 - p1 * 2.5f + p2 * 2.0f - p3 * 0.5f;
    const Vector3 c = p0 * -0.5f + p1 * 1.5f - p2 * 1.5f + p3 * 0.5f;
    return p1 + a * t + b * (t * t) + c * (t * t * t);
}

// The derivative of CurvePosition, so its coefficients have to stay identical to the ones there.
// Its length is world units per unit of t, which Update uses to turn a speed into a parameter
// rate.
Vector3 EntityPathFollower::CurveTangent(float t) const {
    const Vector3 &p0 = points_[0], &p1 = points_[1], &p2 = points_[2], &p3 = points_[3];
    const Vector3 a = p0 * -0.5f + p2 * 0.5f;
    const Vector3 b = p0 - p1 * 2.5f + p2 * 2.0f - p3 * 0.5f;
    const Vector3 c = p0 * -0.5f + p1 * 1.5f - p2 * 1.5f + p3 * 0.5f;
    return a + b * (2.0f * t) + c * (3.0f * t * t);
}

// Bit i of valid_ says that points_[i] holds a real point, so the bits move down along with the
// points. For example 1000 becomes 1100: the old last point is now the third, and the new one is
// last.
void EntityPathFollower::ShiftIn(const Vector3& point) {
    points_[0] = points_[1];
    points_[1] = points_[2];
    points_[2] = points_[3];
    points_[3] = point;
    valid_ = static_cast<uint8_t>(((valid_ >> 1) & 0x7u) | 0x8u);
}

void EntityPathFollower::SetControlPoint(const Vector3& point, int i) {
    // The index is masked to 0..3 for both the point and its bit, so 5 writes slot 1 and cannot
    // run past the array.
    points_[i & 3] = point;
    valid_ = static_cast<uint8_t>(valid_ | (1u << (i & 3)));
}

bool EntityPathFollower::OnPath(int32_t node) const {
    return path_ != nullptr && node >= 0 && static_cast<uint32_t>(node) < path_->GetNodeCount();
}

// An unusable node yields the origin, which looks like a real place. BuildCurve therefore tests
// OnPath before it takes a point from here.
Vector3 EntityPathFollower::NodePoint(int32_t node) const {
    const Vector3* p = path_ != nullptr && node >= 0 ? path_->GetNodePositionChecked(static_cast<uint32_t>(node)) : nullptr;
    return p != nullptr ? *p : Vector3(0, 0, 0);
}

bool EntityPathFollower::Banks() const { return path_ != nullptr && (path_->GetFlags() & EntityPath::kFlag0) != 0; }

Vector3 EntityPathFollower::OwnerPosition(const SteeringContext& context) const {
    (void)context;
    return GetWorldMatrix().Row(3);
}

void EntityPathFollower::SetNodeRolls() {
    if (path_ == nullptr) return;
    // The current segment runs from the node behind to node_, so these are the rolls at t = 0 and
    // t = 1 that UpdateRoll blends between.
    startRoll_ = NodeRoll(*path_, node_ - direction_);
    endRoll_ = NodeRoll(*path_, node_);
}

// Lays out the four points so that points_[2] is node_ and points_[3] the node after it. With
// keepFirstPoint the curve starts afresh at the given point; otherwise the old points move down
// one slot, as at a segment end. If node_ has just gone from 3 to 4, the old last point, node 4,
// becomes points_[2] and node 5 is fetched as points_[3].
bool EntityPathFollower::BuildCurve(const Vector3& point, const SteeringContext* context, bool keepFirstPoint) {
    static int s_depth = 0;
    const int32_t c = node_ + direction_;
    if (path_ != nullptr && !OnPath(c) && context != nullptr) {
        // The path ends here: the next path is chosen instead (once per call chain).
        if (s_depth > 0) return false;
        ++s_depth;
        const bool joined = PlanNextPath(*context, point, keepFirstPoint);
        --s_depth;
        return joined;
    }
    // The curve is kept without the squadron offset, which ApplyFormation handles separately each
    // frame; leaving it in would count it twice.
    const Vector3 base = point - GetFormationOffset();
    // The old points and bits are copied first because the slots are overwritten below while their
    // former values are still being read.
    const Vector3 old[4] = {points_[0], points_[1], points_[2], points_[3]};
    const uint8_t was = valid_;
    bool madeUp = false;
    uint8_t now = 0;
    if (keepFirstPoint) {
        const int32_t back = node_ - 2 * direction_;
        if ((was & 1u) != 0 && OnPath(back)) {
            const Vector3 n = NodePoint(back);
            const Vector3 d = old[0] - n;
            // If the old first point lies within about 15.8 units of that node (squared distance
            // under 250), the old second point is used instead, provided it was valid.
            points_[0] = Dot(d, d) < 250.0f && (was & 2u) != 0 ? old[1] : n;
            now |= 1u;
        } else {
            madeUp = true;
        }
        points_[1] = base;
        t_ = 0.005f;
    } else {
        points_[0] = (was & 2u) != 0 ? old[1] : base;
        points_[1] = (was & 4u) != 0 ? old[2] : base;
        now |= 1u;
    }
    now |= 2u;
    if ((was & 8u) != 0) {
        points_[2] = old[3];
        now |= 4u;
    } else if (OnPath(node_)) {
        points_[2] = NodePoint(node_);
        now |= 4u;
    } else {
        // No known target: the point is doubled up to keep the curve defined, but its valid bit
        // stays clear so that later code does not take it for a real one.
        points_[2] = points_[1];
    }
    if (madeUp) {
        const Vector3 forward = (context != nullptr ? context->matrix : GetWorldMatrix()).Row(2);
        // Makes the curve leave along the current facing. The tangent at t = 0 is half of
        // points_[2] - points_[0], so with the two middle points 40 units apart this point lies
        // 200 behind points_[2], and the start tangent is 100 units straight forward.
        points_[0] = points_[2] - forward * (5.0f * Length(points_[2] - points_[1]));
        now |= 1u;
    }
    if (OnPath(c)) {
        points_[3] = NodePoint(c);
        now |= 8u;
    } else {
        points_[3] = points_[2];
    }
    valid_ = now;
    return true;
}

// ---- Paths ----

void EntityPathFollower::ClearTimers() {
    replanTimer_ = 0.0f;
    snap_ = attackRun_ = breakAway_ = turnPoint_ = turnPending_ = false;
}

// Gives back the place on the path but leaves valid_ and the points alone, so that JoinPath can
// build the next curve from the old ones. A client returns before changing anything.
void EntityPathFollower::ReleasePath() {
    if (IsMultiplayerClient()) return;
    // A path deleted under the follower (level unload) unlinked it already: nothing to give back.
    if (path_ != nullptr && pathLink_.IsListed()) path_->Release(joinedGroup_, &pathLink_);
    path_ = nullptr;
    node_ = 0;
    direction_ = 1;
    t_ = 0.0f;
    joinedGroup_ = 0;
    SetPathHash(0);
}

// For a path that no longer exists: the pointer is dropped without calling Release on it, unlike
// in ReleasePath, and the points are marked invalid.
void EntityPathFollower::ForgetPath() {
    path_ = nullptr;
    node_ = 0;
    valid_ = 0;
    SetPathHash(0);
    ClearTimers();
}

// The full exit: it also leaves the squadron and invalidates the points, so the next Update has no
// curve unless planning supplies one.
void EntityPathFollower::LeavePath() {
    ReleasePath();
    if (IsInSquadron()) {
        if (const EntityPathFollowerClass* cls = GetFollowerClass()) speedTarget_ = cls->cruiseFactor;
        Leave();
    }
    valid_ = 0;
    ClearTimers();
}

void EntityPathFollower::OnLeftSquadron() {
    // The class given at construction: this also runs while the follower is destroyed.
    if (ownClass_ != nullptr) speedTarget_ = ownClass_->cruiseFactor;
}

// The old path is released before anything else, even if the choice turns out to hold no path.
// Node and direction must be set before BuildCurve, which reads both, and the direction is reduced
// to +1 or -1 because it is used as the node step.
bool EntityPathFollower::JoinPath(const EntityPathChoice& choice, const Vector3& point, const SteeringContext* context,
                                  bool carryingFlag, bool keepFirstPoint) {
    ReleasePath();
    if (choice.path == nullptr) return false;
    path_ = choice.path;
    node_ = choice.node;
    direction_ = choice.direction >= 0 ? 1 : -1;
    if (!IsMultiplayerClient()) {
        const EntityPathFollowerClass* cls = GetFollowerClass();
        uint32_t group = cls != nullptr ? cls->pathGroup : 0;
        if (carryingFlag && cls != nullptr && cls->flagPathGroup != 0) group = cls->flagPathGroup;
        pathLink_.object = this;   // an unlink clears it
        if (!path_->Acquire(group, 1, &pathLink_)) {
            // Cleared before LeavePath so that no Release is made for a place that was not
            // granted.
            path_ = nullptr;
            LeavePath();
            return false;
        }
        // Remembered so that Release names the same group as Acquire, even if the flag has changed
        // hands since.
        joinedGroup_ = group;
    }
    SetPathHash(path_->GetNameHash());
    if (Banks()) SetNodeRolls();
    BuildCurve(point, context, keepFirstPoint);
    return true;
}

// Puts a detour point between the follower and points_[2] when the target lies too far off its
// heading. A threshold of 1 or more forces it, skipping the angle, distance and final clearance
// tests. Returns false with the curve untouched when no point is inserted.
bool EntityPathFollower::InsertTurnPoint(float minSide, float maxSide, float turnDistance, float reach,
                                         float threshold, const SteeringContext& context, const Vector3& position) {
    if (!HasControlPoint(2)) return false;
    const Vector3 base = position - GetFormationOffset();
    const Vector3 toward = points_[2] - base;
    const Vector3 dir = Normalised(toward);
    const bool forced = threshold >= 1.0f;
    const Vector3 forward = context.matrix.Row(2);
    Vector3 reference = forward;
    if (path_ != nullptr) {
        // The index is clamped to 0 because a negative one would become huge as unsigned; the
        // OnPath test below then discards the direction if the real index was off the path.
        const Vector3 d = path_->GetDirectionToNode(static_cast<uint32_t>(std::max(node_ - direction_, 0)), direction_);
        if (OnPath(node_ - direction_) && Dot(d, d) > 0.0f) reference = d;
    }
    const float v = Dot(forward, dir);
    // No detour is needed when both the facing and the path direction already point closely enough
    // at the target.
    if (!forced && v >= threshold && Dot(reference, dir) >= threshold) return false;
    Vector3 side = Cross(context.matrix.Row(1), dir);
    // The sideways vector is flipped to the side the nose already leans towards, so the turn
    // widens that way and does not cut back across.
    if (Dot(forward, side) < 0.0f) side = side * -1.0f;
    const float h = Length(toward);
    // Scales the detour with distance and angle. With EndSegment's values (20, 125, 300, 25), a
    // target 150 units away at right angles gives 0.5 * 1 = 0.5, so the point goes 62.5 units
    // aside and 12.5 forward.
    const float l = Clamp01(h / turnDistance) * Clamp01((1.0f - v) * 3.0f);
    const float m = std::max(minSide, std::min(l * maxSide, maxSide));
    const Vector3 ahead = v > 0.0f ? dir * (h * Clamp01(v) * 0.5f) : forward * (reach * l);
    Vector3 q = base + side * m + ahead;
    if (!forced && h < 150.0f) return false;
    if (!IsCurveClear(points_[0], points_[1], q, points_[2], context.owner, 3)) {
        q = base + (side * m + ahead) * 0.25f;
        if (!forced && !IsCurveClear(points_[0], points_[1], q, points_[2], context.owner, 2)) return false;
    }
    // The former target moves to the last slot and the detour takes its place. turnPoint_ records
    // that points_[2] is not a path node, so EndSegment does not advance node_ on reaching it.
    points_[3] = points_[2];
    points_[2] = q;
    valid_ = static_cast<uint8_t>(valid_ | 0xCu);
    turnPoint_ = true;
    return true;
}

// ---- Orientation and roll ----

float EntityPathFollower::UpdateRoll(float heading, float dt, const EntityPathFollowerClass& cls, float turnRate) {
    if (Banks()) {
        roll_ = startRoll_ + (endRoll_ - startRoll_) * Clamp01(t_);
        return roll_;
    }
    // The turn's share of the roll is limited to a quarter turn either way; the time-based wobble
    // is added after that limit. wobblePhase_ shifts the clock for this follower.
    float g = std::clamp(speedFactor_ * turnRate * cls.rollPerTurn, -kPi * 0.5f, kPi * 0.5f);
    const float u = GetMissionTime() + wobblePhase_;
    const float w = IsGroundFlyerMap() ? 1.0f : 2.0f;
    g += std::sin(1.17f * u) * w * std::cos(2.33f * u) * std::sin(0.43f * u);
    targetRoll_ += (g - targetRoll_) * Clamp01(cls.targetRollSmoothing * dt);
    const float gap = targetRoll_ - roll_;
    const float maxRate = cls.maxRollRate > 0.0f ? cls.maxRollRate : 1e-4f;
    float wanted = 0.0f;
    // Chooses between braking and accelerating. The braking margin grows with the roll rate, from
    // one times rollBrakeMargin at rest to twice that at full rate: a margin of 0.1 at half rate
    // starts braking when the gap falls below 0.15.
    if ((std::fabs(rollRate_) / maxRate + 1.0f) * cls.rollBrakeMargin > std::fabs(gap))
        wanted = rollRate_ > 0.0f ? -cls.rollAcceleration : rollRate_ < 0.0f ? cls.rollAcceleration : 0.0f;
    else
        wanted = gap > 0.0f ? cls.rollAcceleration : gap < 0.0f ? -cls.rollAcceleration : 0.0f;
    rollAcceleration_ += (wanted - rollAcceleration_) * Clamp01(cls.rollAccelSmoothing * dt);
    rollRate_ = std::clamp(rollRate_ + rollAcceleration_ * dt, -maxRate, maxRate);
    roll_ += rollRate_ * dt;
    heading_ = heading;
    roll_ += (g - roll_) * Clamp01(cls.rollPull * dt);
    return roll_;
}

float EntityPathFollower::Orient(float dt, const EntityPathFollowerClass& cls, Matrix4* matrix, const Vector3& tangent,
                                 const Vector3& lookAhead, Matrix4* level) {
    // FLT_MAX marks a heading not yet set. Taking it from the current facing avoids a huge false
    // turn rate on the first frame.
    if (heading_ == FLT_MAX) heading_ = std::atan2(matrix->Row(2).x, matrix->Row(2).z);
    const Vector3 position = matrix->Row(3);
    Matrix4 frame;
    BuildFrameFromDirection(tangent, &frame, level);
    matrix->Row(0) = frame.Row(0);
    matrix->Row(1) = frame.Row(1);
    matrix->Row(2) = frame.Row(2);
    matrix->Row(3) = position;
    // Kept aside because UpdateRoll overwrites heading_, and the turn rate needs the previous
    // value.
    const float old = heading_;
    float heading = old;
    if (lookAhead.x != 0.0f && lookAhead.z != 0.0f) heading = std::atan2(lookAhead.x, lookAhead.z);
    // The turn takes the short way round (a heading crossing +-pi is no full turn).
    const float turnRate = WrapAngle(old - heading) / dt;
    const float roll = UpdateRoll(heading, dt, cls, turnRate);
    // UpdateRoll returns early for a banking path without storing the heading, so it is stored
    // here; otherwise the next turn rate would be measured from a stale one.
    if (Banks()) heading_ = heading;
    const float c = std::cos(roll), s = std::sin(roll);
    const Vector3 right = matrix->Row(0), up = matrix->Row(1);
    matrix->Row(0) = right * c + up * s;
    matrix->Row(1) = right * -s + up * c;
    return turnRate;
}

// ---- Squadron offset and speed ----

void EntityPathFollower::ApplyFormation(float dt, const EntityPathFollowerClass& cls, const Matrix4& level,
                                        Vector3* position) {
    UpdateOffset(dt, cls, level, position);
    if (!IsInSquadron() || IsLeader() || GetLeader() == nullptr) return;
    const auto* lead = static_cast<const EntityPathFollower*>(GetLeader());
    // The catch-up factor: above 1 when behind the leader or on another path, below 1 when ahead.
    float k = 3.0f;
    if (lead->path_ != nullptr && lead->path_ == path_) {
        // Multiplying by the direction makes progress grow either way along the path. Travelling
        // backwards, node 7 against a leader at node 5 compares as -7 < -5, so this follower is
        // behind and gets 2.5.
        if (lead->node_ == node_) k = t_ < lead->t_ ? 2.0f : 0.3f;
        else k = node_ * direction_ < lead->node_ * lead->direction_ ? 2.5f : 0.1f;
    }
    // Speed factors are relative to each flyer's own desired speed, so the leader's is converted.
    // A leader at factor 0.8 of 100 and a follower with 50 give a ratio of 2, and with k = 2 a
    // target of 3.2.
    const float ratio = desiredSpeed_ != 0.0f ? lead->desiredSpeed_ / desiredSpeed_ : 1.0f;
    const float target = lead->speedFactor_ * k * ratio;
    if (std::isfinite(target)) speedTarget_ = target;
}

void EntityPathFollower::UpdateSpeedFactor(float dt, float turnRate, float speedCap, float capRatio) {
    const EntityPathFollowerClass* cls = GetFollowerClass();
    const float fullTurn = cls != nullptr ? cls->turnFactor : 0.5f;
    const float r = Clamp01(std::fabs(turnRate) / kPi);
    // Blends from 1 when flying straight to the class's turn factor at pi radians per second. With
    // a turn factor of 0.5, half that rate gives 0.75.
    const float turnScale = fullTurn * r + (1.0f - r);
    const float pathSpeed = path_ != nullptr ? path_->GetSpeedFactor() : offPathSpeed_;
    const EntityPathNode* record = path_ != nullptr && node_ >= 0 ? path_->GetNodeExtra(static_cast<uint32_t>(node_)) : nullptr;
    const float nodeScale = record != nullptr ? record->speedFactor : 1.0f;
    const float k = Clamp01(accelerationRate_ * dt);
    const float old = speedFactor_;
    float next = old + (speedTarget_ * pathSpeed * nodeScale * turnScale - old) * k;
    // A cap between the old and new factor stops the rise there. If the factor is already above
    // the cap and capRatio is 0, it falls by at most k per step: from 1.0 with k = 0.05 and a cap
    // of 0.5, it becomes 0.95.
    if (speedCap > 0.0f) {
        if (speedCap >= old && speedCap < next && capRatio < 0.2f) next = speedCap;
        else if (speedCap < next && capRatio == 0.0f) next = std::max(old - k, speedCap);
    }
    if (std::isfinite(next)) speedFactor_ = next;
}

// ---- The per-frame step ----

bool EntityPathFollower::Update(float dt, const SteeringContext& context, Vector3* velocity, Matrix4* levelMatrix,
                                float speedCap, float capRatio) {
    if (dt == 0.0f) return true;
    const EntityPathFollowerClass* cls = context.cls != nullptr ? context.cls : GetFollowerClass();
    auto fail = [&] {
        if (velocity != nullptr) *velocity = Vector3(0, 0, 0);
        return false;
    };
    // Written as !(dt > 0) so that NaN is rejected along with negative steps. A zero step has
    // already returned true without changing anything.
    if (cls == nullptr || !(dt > 0.0f) || !std::isfinite(dt)) return fail();
    desiredSpeed_ = context.desiredSpeed;
    Matrix4 own = GetWorldMatrix();
    bool forced = false;
    // 1. Snap into the slot beside the leader.
    if (snap_ && IsInSquadron() && GetLeader() != nullptr) {
        const auto* lead = static_cast<const EntityPathFollower*>(GetLeader());
        ReleasePath();
        valid_ = 0;
        ClearTimers();
        const Matrix4 l = lead->GetWorldMatrix();
        own = l;
        // Slots are spaced 15 units apart along the leader's right axis, so slot 2 lands 30 units
        // out. The old path and points are dropped first, since they belong to the place being
        // left.
        own.Row(3) = l.Row(3) + l.Row(0) * (static_cast<float>(GetSlot()) * 15.0f);
        SetWorldMatrix(own);
        boostTimer_ = 10.0f;
        forced = true;
    }
    snap_ = false;
    // 2. The replan timer.
    if (replanTimer_ > 0.0f) {
        replanTimer_ -= dt;
        if (replanTimer_ < 0.0f) {
            replanTimer_ = 0.0f;
            forced = true;
        }
    }
    // 3. Ambient steps and the plan.
    SteeringContext ctx = context;
    // The caller's matrix may predate the snap above, so planning gets the current one.
    ctx.matrix = own;
    ChaseFlag(ctx);
    UpdatePlan(ctx, nullptr, forced, false);
    StartAttackRun(ctx);
    boostTimer_ -= dt;
    // 4. Nothing to fly.
    if (path_ == nullptr && !HasControlPoint(2) && !HasControlPoint(3)) {
        LeavePath();
        return fail();
    }
    own = GetWorldMatrix();
    const Vector3 oldPosition = own.Row(3);
    // 5, 6. The parameter rate and the look-ahead.
    float v = context.desiredSpeed;
    if (attackRun_ || breakAway_) v *= 0.8f;
    const float speed = speedFactor_ * (boostTimer_ > 0.0f ? 1.5f * v : v);
    const float tangentLength = Length(CurveTangent(t_));
    // Dividing by the tangent length keeps the world speed steady however far apart the nodes are:
    // speed 30 on a tangent of 60 gives 0.5 per second, a two-second segment. The cap of 1.05
    // keeps very short segments from being skipped through.
    const float rate = tangentLength > 0.0f ? std::min(speed / tangentLength, 1.05f) : 1.0f;
    const float step = rate * dt;
    // Heading is sampled a little further on, so the roll begins before the bend. The clamp stops
    // it reading beyond this segment.
    const Vector3 look = Normalised(CurveTangent(Clamp01(t_ + cls->lookAheadTime * rate)));
    t_ += step;
    // 7. The new point and the orientation.
    Vector3 point = CurvePosition(t_);
    Vector3 tangent = Normalised(CurveTangent(t_));
    if (Dot(tangent, tangent) == 0.0f) tangent = own.Row(2);
    Matrix4 level = Matrix4::Identity();
    const float turnRate = Orient(dt, *cls, &own, tangent, look, &level);
    // 8. The formation offset.
    ApplyFormation(dt, *cls, level, &point);
    // 9. The jink weave.
    if (jinkPhase_ > 0.0f) {
        // Both sines fade to zero as the phase runs down, so the weave ends without a sideways
        // jump. At a phase of pi the shift is 4 units.
        point += own.Row(0) * (4.0f * (std::sin(jinkPhase_ * 0.5f) + std::sin(jinkPhase_)));
        jinkPhase_ -= 4.0f * dt;
    }
    // 10. A squadron member faces where it actually goes.
    if (IsInSquadron() && !IsLeader()) {
        const Vector3 moved = Normalised(point - oldPosition);
        if (Dot(moved, moved) > 0.0f) {
            Matrix4 frame;
            BuildFrameFromDirection(moved, &frame, &level);
            const float c = std::cos(roll_), s = std::sin(roll_);
            own.Row(0) = frame.Row(0) * c + frame.Row(1) * s;
            own.Row(1) = frame.Row(0) * -s + frame.Row(1) * c;
            own.Row(2) = frame.Row(2);
        }
    }
    // 11. A long step is cut to 10 units.
    Vector3 delta = point - oldPosition;
    const float stepLength = Length(delta);
    if (stepLength > 15.0f) {
        // t_ has already taken its full step, so the object trails the curve and closes the gap
        // over later frames.
        point = oldPosition + delta * (10.0f / stepLength);
        delta = point - oldPosition;
    }
    // Checked before the matrix is stored, so a NaN or infinity does not reach the world matrix;
    // the path is dropped instead.
    if (!IsFinite(point) || !IsFinite(own.Row(0)) || !IsFinite(own.Row(1)) || !IsFinite(own.Row(2))) {
        LeavePath();
        return fail();
    }
    // 12. The new place.
    own.Row(3) = point;
    level.Row(3) = point;
    level._44 = 1.0f;
    SetWorldMatrix(own);
    if (levelMatrix != nullptr) *levelMatrix = level;
    if (velocity != nullptr) *velocity = delta * (1.0f / dt);
    // 13. The speed factor.
    UpdateSpeedFactor(dt, turnRate, speedCap, capRatio);
    // 14. The segment end.
    if (t_ >= 1.0f) {
        // Runs after the move, so planning for the next segment starts from the new place.
        ctx.matrix = own;
        EndSegment(ctx, point, step);
    }
    return true;
}

void EntityPathFollower::EndSegment(const SteeringContext& context, const Vector3& position, float step) {
    if (path_ != nullptr) {
        const EntityPathNode* record = node_ >= 0 ? path_->GetNodeExtra(static_cast<uint32_t>(node_)) : nullptr;
        if (record != nullptr && record->switchOn != 0) landingRequest_ = true;
    }
    // An attack run ends in a break-away: its point is shifted in as the new last point and normal
    // planning is skipped. When the 3.5 second timer runs out, Update forces a new plan.
    if (attackTarget_ != nullptr) {
        Vector3 away;
        BreakAwayPoint(context, &away);
        ShiftIn(away);
        t_ = step;
        node_ += direction_;
        attackRun_ = false;
        breakAway_ = true;
        jinkPhase_ = 0.0f;
        replanTimer_ = 3.5f;
        attackTarget_ = nullptr;
        return;
    }
    if (orbit_) {
        Orbit(35.0f);
        return;
    }
    // Keeps the overshoot, so 1.03 continues at 0.03 and no distance is lost at the joint.
    t_ -= std::floor(t_);
    // node_ advances only if the point reached was a path node; after a detour point it is still
    // the node ahead.
    if (!turnPoint_) {
        node_ += direction_;
    } else if (turnPending_) {
        turnPending_ = false;
        InsertTurnPoint(20.0f, 125.0f, 300.0f, 25.0f, 0.5f, context, position);
    }
    turnPoint_ = false;
    UpdatePlan(context, &position, path_ == nullptr, true);
}

// Reading clears the flag, so each request raised by EndSegment is reported once.
bool EntityPathFollower::TakeLandingRequest() {
    const bool was = landingRequest_;
    landingRequest_ = false;
    return was;
}

void EntityPathFollower::GetPathSpeeds(float top, float* low, float* high) const {
    if (low != nullptr) *low = top;
    if (high != nullptr) *high = top;
}

// ---- Replicated state ----

void EntityPathFollower::WriteNetState(WeaponNetBits& out, float speedMin, float speedMax) const {
    WriteNetStateTo(out, speedMin, speedMax);
}

bool EntityPathFollower::ReadNetState(WeaponNetBits& in, float speedMin, float speedMax) {
    return ReadNetStateFrom(in, speedMin, speedMax);
}
