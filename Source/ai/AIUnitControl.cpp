/*
 * Holds the movement, look, target and lean orders of one unit, with at most one navigator to
 * carry a move out. MoveTo, FollowPath and the follow and slide orders stop the old navigator
 * before they install their own, and hold position when none could be made. Update drives the
 * navigator and the lean. Without a navigator it holds the unit where it stands, so a goal given
 * through SetMoveGoal alone lasts only until the next Update. Init must supply the owner before
 * orders have a unit to act on.
 */
#include "Source/ai/AIUnitControl.h"

#include <algorithm>
#include <cmath>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ConnectivityGraph.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/Navigator.h"
#include "Source/ai/NavigatorFollowTarget.h"
#include "Source/ai/NavigatorGraphFollower.h"
#include "Source/ai/NavigatorPathFollower.h"
#include "Source/ai/NavigatorSlide.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/PathPlanner.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitController.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"

namespace {

constexpr float kWayAhead = 4.0f;
constexpr float kHalfPi = 1.5707963f;
// A look-lean turns at most acos 0.2 and none past a dot of -0.7.
constexpr float kLeanMaxTurn = 1.3694384f;
constexpr float kLeanWideDot = 0.2f;
constexpr float kLeanBehindDot = -0.7f;

GameObject* ObjectOf(UnitController* unit) { return unit != nullptr ? unit->GetControlledObject() : nullptr; }

}  // namespace

AIUnitControl::~AIUnitControl() { StopNavigation(); }

void AIUnitControl::Init(UnitController* owner) {
    // Runs before owner_ changes, so that path requests made for the old owner are the ones
    // withdrawn.
    StopNavigation();
    owner_ = owner;
    // Only the jump sequence bit outlives a new owner; the other action flags are dropped.
    actionFlags_ = static_cast<uint8_t>(actionFlags_ & kJumpSequence);
    rollRequest_ = rollUnderWay_ = weaponPose_ = false;
    enterRequested_ = exitRequested_ = false;
    vehicle_.Clear();
    pendingExit_ = 0;
    postureRequest_ = -1;
    postureMode_ = 0;
    idleVariantRequest_ = 0;
    hoverHeight_ = kNoHoverHeight;
    for (uint32_t& w : steeringParameters_) w = 0;
    lookObject_.Clear();
    lookPoint_ = Vector3(0, 0, 0);
    rollDirection_ = Vector3(0, 0, 0);
    chargeTarget_ = 0.0f;
    nextFireTime_ = 0.0f;
    burstState_ = 0;
    holdPulse_ = false;
    holdPulseEnd_ = 0.0f;
    burstHeatLimit_ = 0.0f;
    lastBurstEnd_ = -100.0f;
    burstShotStart_ = 0;
    burstShots_ = 0;
    modeValue_ = 2;
    AllowJumpForKind(ObjectOf(owner));
    Reset();
}

// Drops move, fire, lean and target state but leaves an enter request and the posture standing;
// Init clears those itself before it calls this.
void AIUnitControl::Reset() {
    ++resets_;
    StopNavigation();
    if (Controllable* c = owner_ != nullptr ? owner_->GetControllable() : nullptr) c->ClearAIHold();
    // Control flags: 5 with an enter request kept, else 1 (the first path option).
    pathOptions_ = 1;
    exitRequested_ = false;
    holding_ = false;
    fireRequest_ = false;
    alternateFire_ = false;
    charging_ = false;
    faceDirection_ = Vector3(0, 0, 0);
    jumpDirection_ = Vector3(0, 0, 0);
    target_.Clear();
    lastChargeEnd_ = -1.0f;
    pendingWeapon_ = -1;
    moveActive_ = false;
    bestDistance_ = FLT_MAX;
    leanMode_ = kLeanNone;
    leanPhase_ = 0;
    leanLeft_ = 0.0f;
    leanObject_.Clear();
    lookKind_ = kLookAlongMove;
}

// Drops one-off requests such as jumps, shots and posture, and leaves the navigator, the move goal
// and the lean running.
void AIUnitControl::ClearRequests() {
    SetAction(kFaceRequest | kJumpRequest | kDirectedJumpRequest, false);
    fireRequest_ = false;
    alternateFire_ = false;
    target_.Clear();
    pendingWeapon_ = -1;
    postureRequest_ = -1;
}

// The counterpart for movement: navigator, goal, lean, look and pending exit go, while target and
// fire requests stay.
void AIUnitControl::ClearMovement() {
    ++movementClears_;
    StopNavigation();
    moveActive_ = false;
    holding_ = false;
    postureMode_ = 0;
    leanMode_ = kLeanNone;
    leanObject_.Clear();
    pendingExit_ = 0;
    lookKind_ = kLookAlongMove;
}

// The target is kept here as a handle, in the controllable, and as the active weapon's lock. The
// lock needs a weapon class that accepts both the relation and the damage category; otherwise it
// is cleared while the target itself stays.
void AIUnitControl::SetTarget(GameObject* object) {
    target_.Set(object);
    Controllable* c = owner_ != nullptr ? owner_->GetControllable() : nullptr;
    if (c == nullptr) return;
    c->SetTarget(object);
    Weapon* w = c->GetActiveWeapon();
    if (w == nullptr) return;
    const WeaponClass* cls = w->GetClass();
    const GameObject* self = c->GetEntity();
    const bool lockable = object != nullptr && cls != nullptr && self != nullptr &&
                          cls->LocksRelation(self->GetTeamRelation(object)) && cls->LocksCategory(object->GetDamageCategory());
    w->SetLockedTarget(lockable ? object : nullptr, -1);
}

GameObject* AIUnitControl::GetTarget() { return target_.Get(); }

void AIUnitControl::RequestEnterVehicle(GameObject* vehicle) {
    vehicle_.Set(vehicle);
    enterRequested_ = true;
}

GameObject* AIUnitControl::GetRequestedVehicle() { return vehicle_.Get(); }

void AIUnitControl::AllowJumpForKind(const GameObject* object) {
    const int32_t kind = object != nullptr ? GetEntityKindIndex(object) : -1;
    mayJump_ = kind == kKindSoldier || kind == kKindRollgard;
}

void AIUnitControl::StopNavigation() {
    if (owner_ != nullptr) CancelPathRequests(owner_);
    Navigator* n = navigator_;
    // Cleared before the delete, so code that runs during the destructor finds no navigator rather
    // than one half torn down.
    navigator_ = nullptr;
    delete n;
}

// Shifts the goal to a free point, then picks the way there: a graph navigator for far goals where
// a graph covers the unit's size, otherwise a path follower with a path request. A goal is far
// from kGraphDistance on, measured flat, or whenever useGraph is set.
void AIUnitControl::MoveTo(const Vector3& point, const Obstacle* extraObstacle, bool useGraph, uint8_t options) {
    ++moveRequests_;
    StopNavigation();
    GameObject* self = ObjectOf(owner_);
    if (self == nullptr) {
        SetMoveGoal(point, point, Vector3(0, 0, 0), 0, -1.0f, 1.0f);
        return;
    }
    const ObstacleExclusion excluded(GetUnitVehicleObstacle(self), extraObstacle);
    const float radius = GetPlanningRadius(self);
    const uint32_t sizeBit = GetPlanningSizeBit(self);
    Vector3 goal = point;
    FindFreePoint(&goal, radius, sizeBit, excluded);
    Vector3 start = self->GetCurrentMatrix().Row(3);
    const float dx = goal.x - start.x, dz = goal.z - start.z;
    const bool far = useGraph || dx * dx + dz * dz >= kGraphDistance * kGraphDistance;
    // Far goals travel over the connectivity graph when one covers the unit's size (never for a flyer).
    if (far && GetEntityKindIndex(self) != kKindFlyer && GetConnectivityGraph(sizeBit) != nullptr) {
        StartNavigator(new NavigatorGraphFollower(this, goal, excluded, options));
        return;
    }
    navigator_ = new NavigatorPathFollower(this, excluded, options);
    if (navigator_ == nullptr) {
        HoldPosition();
        return;
    }
    FindFreePoint(&start, radius, sizeBit, excluded);
    RequestPath(owner_, start, radius, goal, sizeBit, 0, excluded);
}

// Goes straight to the point over a path of two nodes, without planning. The follower takes its
// own reference, so the one from new is released at the end.
void AIUnitControl::MoveAlong(const Vector3& point, uint8_t options) {
    GameObject* self = ObjectOf(owner_);
    AIPath* path = new AIPath;
    if (path == nullptr) return;
    path->AddBack(self != nullptr ? self->GetCurrentMatrix().Row(3) : point, 0);
    path->AddBack(point, 0);
    FollowPath(path, options);
    path->Release();
}

void AIUnitControl::FollowPath(AIPath* path, uint8_t options) {
    ++moveRequests_;
    StopNavigation();
    // Only the low two option bits are kept: 7 becomes 3, and 4 becomes 0.
    pathOptions_ = static_cast<uint8_t>(options & 0x3);
    GameObject* self = ObjectOf(owner_);
    // The follower reports each node it reaches: patrol waits and node actions hang on it.
    navigator_ = new NavigatorPathFollower(this, path, ObstacleExclusion(GetUnitVehicleObstacle(self)), true);
    if (navigator_ == nullptr) HoldPosition();
}

void AIUnitControl::StartNavigator(Navigator* navigator) {
    // A navigator that finished while it was made (a flyer's slide) told the
    // controller, whose answer may already have started the next one.
    if (navigator_ != nullptr) {
        delete navigator;
        return;
    }
    // Stored before ApplyTransitions, so whatever that call sets off already finds this navigator
    // in place.
    navigator_ = navigator;
    if (navigator_ == nullptr) HoldPosition();
    else navigator_->ApplyTransitions();
}

// Can be called repeatedly: while the current navigator accepts the object and offset it simply
// runs on, where a restart on each call would throw its progress away.
void AIUnitControl::FollowTarget(GameObject* object, const Vector3& offset) {
    if (navigator_ != nullptr && navigator_->IsKindOf(NavigatorFollowTarget::kTypeId) &&
        static_cast<NavigatorFollowTarget*>(navigator_)->Accepts(object, offset))
        return;
    ++moveRequests_;
    StopNavigation();
    // The target's own obstacle is left out too, or it could stand in the way of reaching the
    // target.
    const ObstacleExclusion excluded(GetUnitVehicleObstacle(ObjectOf(owner_)), GetUnitVehicleObstacle(object));
    StartNavigator(new NavigatorFollowTarget(this, object, excluded, offset));
}

void AIUnitControl::SlideTo(const Vector3& point) {
    if (navigator_ != nullptr && navigator_->IsKindOf(NavigatorSlide::kTypeId) &&
        static_cast<NavigatorSlide*>(navigator_)->Accepts(point))
        return;
    ++moveRequests_;
    StopNavigation();
    StartNavigator(new NavigatorSlide(this, point, ObstacleExclusion(GetUnitVehicleObstacle(ObjectOf(owner_)))));
}

void AIUnitControl::SlideAround(float distance, GameObject* object, bool followController) {
    if (navigator_ != nullptr && navigator_->IsKindOf(NavigatorSlide::kTypeId) &&
        static_cast<NavigatorSlide*>(navigator_)->Accepts(object, distance, followController))
        return;
    ++moveRequests_;
    StopNavigation();
    StartNavigator(new NavigatorSlide(distance, this, object, followController,
                                      ObstacleExclusion(GetUnitVehicleObstacle(ObjectOf(owner_)))));
}

// With a navigator, the path goes to it even when null; without one, only a real path starts a
// follower.
void AIUnitControl::SetPath(AIPath* path) {
    if (navigator_ != nullptr) navigator_->SetPath(path);
    else if (path != nullptr) FollowPath(path, 0);
}

void AIUnitControl::SetMoveGoal(const Vector3& goal, const Vector3& node, const Vector3& direction, int32_t mode,
                                float speed, float scale) {
    moveActive_ = true;
    holding_ = false;
    moveGoal_ = goal;
    moveNode_ = node;
    moveDirection_ = direction;
    moveMode_ = mode;
    moveSpeed_ = speed;
    moveScale_ = scale;
}

void AIUnitControl::HoldPosition() {
    GameObject* self = ObjectOf(owner_);
    if (self == nullptr) {
        moveActive_ = false;
        holding_ = true;
        return;
    }
    const Matrix4& m = self->GetCurrentMatrix();
    SetMoveGoal(m.Row(3), m.Row(3), m.Row(2), 0, -1.0f, 1.0f);
    // Has to follow SetMoveGoal, which clears the flag.
    holding_ = true;
}

Vector3 AIUnitControl::GetMoveTarget() const {
    if (navigator_ != nullptr) return navigator_->GetGoal();
    if (moveActive_) return moveGoal_;
    const GameObject* self = ObjectOf(owner_);
    return self != nullptr ? self->GetCurrentMatrix().Row(3) : Vector3(0, 0, 0);
}

// No navigator counts as done and as not failed. Done alone therefore does not prove arrival;
// HasNavigationFailed has to be asked as well, while the navigator still exists.
bool AIUnitControl::IsNavigationDone() const { return navigator_ == nullptr || navigator_->IsFinished(); }
bool AIUnitControl::IsNavigating() const { return navigator_ != nullptr && !navigator_->IsFinished(); }
bool AIUnitControl::HasNavigationFailed() const { return navigator_ != nullptr && navigator_->HasGivenUp(); }
PathFollower* AIUnitControl::GetPathFollower() const {
    return navigator_ != nullptr ? navigator_->GetFollower() : nullptr;
}
bool AIUnitControl::HasPathFollower() const { return GetPathFollower() != nullptr; }
bool AIUnitControl::IsFollowerStuck() const {
    const PathFollower* f = GetPathFollower();
    return f != nullptr && f->GetStuckLevel() != 0;
}

int32_t AIUnitControl::CountSegmentEnds() const {
    const PathFollower* f = GetPathFollower();
    if (f == nullptr || f->GetPath() == nullptr) return 0;
    return f->GetPath()->CountFlagged(AIPathNode::kSegmentEnd, f->GetCurrentNode());
}

void AIUnitControl::PauseFollower(float seconds) {
    if (PathFollower* f = GetPathFollower()) f->Pause(seconds);
}

// Tests a fixed 4 units ahead; the length of direction plays no part, since it is normalised
// first. No body counts as not clear.
bool AIUnitControl::IsWayAheadClear(const Vector3& direction) const {
    const GameObject* self = ObjectOf(owner_);
    if (self == nullptr) return false;
    const Vector3 d = SafeNormalize(direction);
    const Vector3 from = self->GetCurrentMatrix().Row(3);
    return !IsUnitSegmentBlocked(from, from + d * kWayAhead, self);
}

void AIUnitControl::Update(float dt) {
    ++fullUpdates_;
    if (navigator_ != nullptr) navigator_->Update(dt);
    else HoldPosition();
    UpdateLean(dt);
}

// The lean clock stands still here, since only Update advances it.
void AIUnitControl::SteerOnly(float) {
    ++steerOnlyUpdates_;
    if (navigator_ != nullptr) navigator_->SteerOrHold();
    else HoldPosition();
}

void AIUnitControl::LookAtObject(GameObject* object) {
    lookKind_ = kLookAtObject;
    lookObject_.Set(object);
}

SteerAimRequest AIUnitControl::GetAimRequest() {
    SteerAimRequest a;
    a.kind = lookKind_;
    a.point = lookPoint_;
    a.object = lookObject_.Get();
    return a;
}

// A tilt under way runs to its end and ignores new calls, even for the other side; a look-lean is
// replaced at once.
void AIUnitControl::Lean(float in, float hold, bool tiltOneWay, float out) {
    if (leanMode_ == kLeanTiltOneWay || leanMode_ == kLeanTiltOtherWay) return;
    leanMode_ = tiltOneWay ? kLeanTiltOneWay : kLeanTiltOtherWay;
    leanIn_ = in;
    leanHold_ = hold;
    leanOut_ = out;
    leanPhase_ = 0;
    leanLeft_ = in;
    leanObject_.Clear();
}

// Works only for AI levels above 2. A repeat for the same object prolongs the lean: during the
// ease-in only the later lengths change, a hold starts afresh, and an ease-out turns back into an
// ease-in. Another object starts again from zero weight.
void AIUnitControl::LeanTowards(float in, float hold, GameObject* object, float out) {
    if (owner_ == nullptr || owner_->GetAILevel() <= 2) return;
    if (leanMode_ == kLeanLook && object != nullptr && leanObject_.Get() == object) {
        if (leanPhase_ == 1) {
            leanLeft_ = hold;
        } else if (leanPhase_ == 2) {
            // Back into the ease-in from the matching point (no jump); an
            // ease-out of no length turns into a full ease-in.
            leanLeft_ = leanOut_ > 0.0f ? (leanOut_ - leanLeft_) / leanOut_ * in : in;
            // The weight stays the same across the switch: with 0.2 left of a 0.5 ease-out and in
            // at 1.0, 0.6 of the ease-in remains, and both give the sine of 36 degrees, about
            // 0.59.
            leanPhase_ = 0;
            leanIn_ = in;
        }
        leanHold_ = hold;
        leanOut_ = out;
        return;
    }
    leanMode_ = kLeanLook;
    leanObject_.Set(object);
    leanIn_ = in;
    leanHold_ = hold;
    leanOut_ = out;
    leanPhase_ = 0;
    leanLeft_ = in;
}

// Steps through ease-in, hold and ease-out, at most one phase per call. Overshot time is not
// carried over: a hold of 0.5 starts in full even when dt ran 0.1 past the ease-in.
void AIUnitControl::UpdateLean(float dt) {
    if (leanMode_ == kLeanNone) return;
    leanLeft_ -= dt;
    if (leanLeft_ >= 0.0f) return;
    if (leanPhase_ == 0) {
        leanPhase_ = 1;
        leanLeft_ = leanHold_;
    } else if (leanPhase_ == 1) {
        leanPhase_ = 2;
        leanLeft_ = leanOut_;
    } else {
        leanMode_ = kLeanNone;
        leanPhase_ = 0;
        leanObject_.Clear();
    }
}

void AIUnitControl::ApplyLeanPose(Matrix4* aim) {
    const float w = GetLeanWeight();
    if (aim == nullptr || leanMode_ == kLeanNone || w == 0.0f) return;
    const Vector3 position = aim->Row(3);
    if (leanMode_ == kLeanTiltOneWay || leanMode_ == kLeanTiltOtherWay) {
        // About the frame's own x axis.
        Matrix4 turn;
        // The weight serves directly as the angle in radians, so a full tilt is about 57 degrees.
        // Multiplying the turn from the left applies it in the frame's own axes.
        D3DXMatrixRotationX(&turn, leanMode_ == kLeanTiltOneWay ? -w : w);
        Matrix4 out;
        D3DXMatrixMultiply(&out, &turn, aim);
        out.Row(3) = position;
        *aim = out;
        return;
    }
    GameObject* object = leanObject_.Get();
    if (object == nullptr || object->GetModel() == nullptr) return;
    const Vector3 forward = SafeNormalize(aim->Row(2));
    const Vector3 to = SafeNormalize(object->GetBoundCenter() - position);
    // Rounding can push the dot of two unit vectors just past 1, where acos has no value.
    const float dot = std::clamp(D3DXVec3Dot(&forward, &to), -1.0f, 1.0f);
    if (dot < kLeanBehindDot) return;
    // Full weight turns the whole way to the object, up to about 78 degrees. At a dot of 0.5,
    // which is 60 degrees, a weight of 0.5 turns 30.
    const float angle = w * (dot < kLeanWideDot ? kLeanMaxTurn : std::acos(dot));
    Vector3 axis;
    D3DXVec3Cross(&axis, &forward, &to);
    // Parallel directions give no axis to turn about.
    if (D3DXVec3LengthSq(&axis) < 1e-12f || angle == 0.0f) return;
    D3DXVec3Normalize(&axis, &axis);
    Matrix4 turn;
    D3DXMatrixRotationAxis(&turn, &axis, angle);
    Vector3 turned;
    D3DXVec3TransformNormal(&turned, &forward, &turn);
    // The frame rebuilt round the turned forward axis, keeping its up side.
    Vector3 up = aim->Row(1), right;
    D3DXVec3Cross(&right, &up, &turned);
    // Tested before aim is written, so when the turned axis runs along the old up axis the pose
    // stays as it was.
    if (D3DXVec3LengthSq(&right) < 1e-12f) return;
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Cross(&up, &turned, &right);
    aim->Row(0) = right;
    aim->Row(1) = up;
    aim->Row(2) = turned;
    aim->Row(3) = position;
}

// Climbs from 0 to 1 on a quarter sine, stays at 1 during the hold and falls back the same way.
// With 0.2 left of a 0.4 ease-in it is the sine of 45 degrees, about 0.71. The length tests avoid
// a division by zero.
float AIUnitControl::GetLeanWeight() const {
    if (leanMode_ == kLeanNone) return 0.0f;
    if (leanPhase_ == 1) return 1.0f;
    if (leanPhase_ == 0) return leanIn_ > 0.0f ? std::sin(kHalfPi * (1.0f - leanLeft_ / leanIn_)) : 1.0f;
    return leanOut_ > 0.0f ? std::sin(kHalfPi * leanLeft_ / leanOut_) : 0.0f;
}
