/*
 * Moves a unit by one straight follower leg at a time and chooses the next leg when the last one
 * ends. The constructor picks the state; EnterState starts the first leg of the ray and corner
 * states, while the around state plans its legs inside UpdateAround. For the ray and corner states
 * StepFollower drives the leg and decides whether to finish or go on, with point_ and tries_ as
 * the shared state.
 */
#include "Source/ai/NavigatorSlide.h"

#include <algorithm>
#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/Obstacle.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace {

constexpr float kShortOfHit = 1.0f;
constexpr float kMovedFar = 1.0f;

bool IsKind(const GameObject* o, const char* kind) { return o != nullptr && o->IsKindOf(HashName(kind)); }

}  // namespace

// For a flyer the finish message goes out from inside the constructor, so its handler runs before
// the caller holds the new navigator.
NavigatorSlide::NavigatorSlide(AIUnitControl* owner, const Vector3& point, const ObstacleExclusion& excluded)
    : Navigator(owner), point_(point), goal_(point), previousGoal_(point), excluded_(excluded) {
    UnitController* unit = owner != nullptr ? owner->GetOwner() : nullptr;
    const GameObject* o = unit != nullptr ? unit->GetControlledObject() : nullptr;
    if (IsKind(o, "EntitySoldier") || IsKind(o, "EntityRollgard") || IsKind(o, "EntityAutomek")) {
        SetStates(kNone, kStateRay);
    } else if (IsKind(o, "EntityFlyer")) {
        FinishNormally();
    } else {
        SetStates(kNone, kStateCorners);
    }
}

// point_ starts at the unit's own position, so the first leg waits until the wanted spot is more
// than kMovedFar from it; lastPlan_ starts far in the past, so the time limit does not delay that
// leg.
NavigatorSlide::NavigatorSlide(float distance, AIUnitControl* owner, GameObject* object, bool followController,
                               const ObstacleExclusion& excluded)
    : Navigator(owner), point_(UnitPosition()), followController_(followController), distance_(distance),
      excluded_(excluded) {
    object_.Set(object);
    SetStates(kNone, kStateAround);
}

bool NavigatorSlide::Accepts(const Vector3& point) const {
    return !IsFinished() && GetState() != kStateAround && point == point_;
}

bool NavigatorSlide::Accepts(GameObject* object, float distance, bool followController) {
    return !IsFinished() && GetState() == kStateAround && object_.Get() == object && distance == distance_ &&
           followController == followController_;
}

bool NavigatorSlide::NearPoint(const Vector3& p) const {
    UnitController* unit = OwnerUnit();
    const float r = GetArrivalRadius(unit != nullptr ? unit->GetControlledObject() : nullptr);
    return FlatDistanceSq(UnitPosition(), p) <= r * r;
}

void NavigatorSlide::EnterState() {
    if (GetState() == kStateRay) {
        tries_ = 0;
        StartRay(point_);
    } else if (GetState() == kStateCorners) {
        tries_ = 0;
        StepCorners();
    }
}

void NavigatorSlide::UpdateState(float dt) {
    switch (GetState()) {
        case kStateRay: UpdateRay(dt); break;
        case kStateCorners: UpdateCorners(dt); break;
        case kStateAround: UpdateAround(dt); break;
        default: break;
    }
}

// Plans one leg and keeps in hit_ and normal_ what UpdateRay needs to choose the next. The start
// is first moved out of any obstacle; if no free point is found it stays where it is.
void NavigatorSlide::StartRay(const Vector3& towards) {
    GameObject* self = OwnerObject();
    if (self == nullptr) return;
    Vector3 start = UnitPosition();
    FindFreePoint(&start, GetPlanningRadius(self), GetPlanningSizeBit(self), excluded_);
    Vector3 end = towards;
    Vector3 normal = {0.0f, 0.0f, 0.0f};
    hit_ = RaycastObstacles(start, &end, GetPlanningRadius(self), &normal, GetPlanningSizeBit(self), excluded_);
    if (hit_) {
        normal_ = normal;
        Vector3 way = end - start;
        way.y = 0.0f;
        const float length = std::sqrt(way.x * way.x + way.z * way.z);
        // Ends the leg 1 m before the hit: a hit 8 m away gives a 7 m leg. A hit within 1 m gives
        // a leg that ends at its start, which also avoids dividing by a zero length.
        end = length <= kShortOfHit ? start : start + way * ((length - kShortOfHit) / length);
    }
    MakeDirectFollower(start, end, excluded_);
}

// True tells the caller to plan another leg. Arrival is tested before tries_ is raised; five legs
// that end away from the point each lead to a new one, the sixth finishes the move, so the finish
// message does not prove arrival.
bool NavigatorSlide::StepFollower(float dt) {
    if (follower_ == nullptr) {
        FinishNormally();
        return false;
    }
    follower_->Update(dt);
    if (!follower_->IsFinished()) return false;
    if (NearPoint(point_) || ++tries_ >= kMaxTries) {
        ReleaseFollower();
        FinishNormally();
        return false;
    }
    return true;
}

void NavigatorSlide::UpdateRay(float dt) {
    if (!StepFollower(dt)) return;
    // hit_ belongs to the leg just ended. A detour that ran free clears it, so the leg after that
    // detour aims at the point again.
    if (!hit_) {
        StartRay(point_);
        return;
    }
    // A detour off the hit: 10 to 20 m along the hit normal turned by 45 to 90 degrees to a random side.
    const float angle = AIRandomRange(0.785398f, 1.570796f) * (AIRandomRange(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f);
    const float length = static_cast<float>(AIRandomInt(10, 20));
    const float c = std::cos(angle), s = std::sin(angle);
    const Vector3 n = FlatNormalize(normal_);
    const Vector3 d(n.x * c - n.z * s, 0.0f, n.x * s + n.z * c);
    StartRay(UnitPosition() + d * length);
}

// Looks for a goal within about 1.5 s of travel at full speed (10 m/s gives 15 m), moving it to a
// corner of whatever blocks the way. After kCornerRounds rounds the last goal is used even if it
// is still blocked.
void NavigatorSlide::StepCorners() {
    GameObject* self = OwnerObject();
    if (self == nullptr) return;
    const Vector3 at = UnitPosition();
    const float step = std::clamp(self->GetMaxSpeed() * 1.5f, 1.0f, 30.0f);
    const float r = GetPlanningRadius(self);
    for (int32_t round = 0; round < kCornerRounds; ++round) {
        Vector3 way = goal_ - at;
        way.y = 0.0f;
        const float length = std::sqrt(way.x * way.x + way.z * way.z);
        if (length > step) goal_ = at + way * (step / length);
        Obstacle* blocker = nullptr;
        float distanceSq = 0.0f;
        if (!FindNearestBlockingObstacle(at, goal_, 2.0f * r, GetPlanningSizeBit(self), &blocker, &distanceSq,
                                         excluded_) ||
            blocker == nullptr)
            break;
        Vector3 left, right;
        // The same 2r as in the blocking test, plus the margin added there, puts the corner
        // outside the grown box that was just tested.
        blocker->GetSilhouetteCorners(at, goal_, 2.0f * r, &left, &right);
        // The side is chosen once, by the nearer corner, and kept for later legs, so the unit does
        // not swing between left and right.
        if (side_ == 0) side_ = FlatDistanceSq(at, left) <= FlatDistanceSq(at, right) ? 1 : 2;
        goal_ = side_ == 1 ? left : right;
    }
    // previousGoal_ starts as the point itself, so the follower test is what lets a first leg
    // straight to the point be made.
    if (goal_ == previousGoal_ && follower_ != nullptr) return;
    previousGoal_ = goal_;
    MakeDirectFollower(at, goal_, excluded_);
}

void NavigatorSlide::UpdateCorners(float dt) {
    if (!StepFollower(dt)) return;
    // StepCorners leaves goal_ shortened or on a corner, so it must be aimed at the point again
    // before the next search.
    goal_ = point_;
    StepCorners();
}

// Arrival does not end this state. It ends when the object or the unit's own object is gone, or,
// with followController_, when the controller targets something else.
void NavigatorSlide::UpdateAround(float dt) {
    GameObject* object = object_.Get();
    UnitController* unit = OwnerUnit();
    GameObject* self = OwnerObject();
    if (object == nullptr || self == nullptr) {
        ReleaseFollower();
        FinishNormally();
        return;
    }
    Vector3 p;
    if (followController_) {
        if (unit->GetTargetObject() != object) {
            ReleaseFollower();
            FinishNormally();
            return;
        }
        p = unit->GetTargetPosition();
    } else {
        const Vector3 at = object->GetMatrix().Row(3);
        // The spot at distance_ from the object on the unit's side: object at x 0, unit at x 10
        // and distance 3 give x 3.
        p = at + FlatNormalize(UnitPosition() - at) * distance_;
    }
    Controllable* seat = unit->GetControllable();
    Character* who = seat != nullptr ? seat->GetCharacter() : nullptr;
    Controllable* vehicle = who != nullptr ? who->GetVehicle() : nullptr;
    // The unit already sits in the object, so it holds still; the slide stays unfinished and
    // resumes if the unit gets out.
    if (vehicle != nullptr && vehicle->GetEntity() == object) {
        owner_->HoldPosition();
        return;
    }
    const float now = GetMissionTime();
    // Limits replanning to once in 3 s when the spot is over 5 m away, and once in 1.5 s when
    // nearer.
    const float wait = FlatDistanceSq(p, UnitPosition()) > 25.0f ? 3.0f : 1.5f;
    if (FlatDistanceSq(p, point_) > kMovedFar * kMovedFar && now >= lastPlan_ + wait) {
        point_ = p;
        lastPlan_ = now;
        tries_ = 0;
        StartRay(point_);
    }
    if (follower_ == nullptr) return;
    follower_->Update(dt);
    if (follower_->IsFinished()) ReleaseFollower();
}
