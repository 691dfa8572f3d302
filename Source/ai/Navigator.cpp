/*
 * Drives one unit's movement: Update runs a step of the state machine that the derived kinds fill
 * in, then TakeDetours may splice a short side trip into the path being walked. The derived kinds
 * choose the paths, while this base owns the follower that walks them and replaces it whole
 * through MakeFollower or MakeDirectFollower. A null follower_ is a normal condition, for instance
 * while a path is awaited, and the position queries and SteerOrHold have an answer for it. The
 * three detour methods do not check owner_ or follower_ themselves; they rely on the tests in
 * TakeDetours.
 */
#include "Source/ai/Navigator.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/NavigatorDetours.h"
#include "Source/ai/NavigatorFollowTarget.h"
#include "Source/ai/NavigatorGraphFollower.h"
#include "Source/ai/NavigatorPathFollower.h"
#include "Source/ai/NavigatorPools.h"
#include "Source/ai/NavigatorSlide.h"
#include "Source/ai/Obstacle.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/GameObject.h"
#include "base/MemoryPool.h"

namespace {

constexpr int kFinishedMessage = 11;
constexpr int32_t kDetourLevel = 3;
// Gap is the least mission time between two checks; Taken is added on top after a detour was
// inserted.
constexpr float kPowerupGap = 2.0f, kWallGap = 3.0f, kHintGap = 2.0f;
constexpr float kPowerupTaken = 4.0f, kWallTaken = 4.0f, kHintTaken = 6.0f;

}  // namespace

// One pool serves the navigator kinds, so an element must hold the largest of them. A new, larger
// kind has to join this list, or operator new refuses it.
MemoryPool& GetNavigatorPool() {
    static MemoryPool s_pool("Navigator", std::max({sizeof(NavigatorPathFollower), sizeof(NavigatorGraphFollower),
                                                    sizeof(NavigatorFollowTarget), sizeof(NavigatorSlide)}));
    return s_pool;
}

MemoryPool& GetPathFollowerPool() { return PathFollower::GetPool(); }

// Being noexcept, a null result makes the new expression yield null without running the
// constructor. Callers must test the pointer.
void* Navigator::operator new(size_t size) noexcept {
    MemoryPool& pool = GetNavigatorPool();
    if (size > pool.GetElementSize() || pool.IsFull()) return nullptr;
    return pool.Allocate();
}

void Navigator::operator delete(void* memory) { GetNavigatorPool().Free(memory); }

Navigator::Navigator(AIUnitControl* owner) : owner_(owner) {}

Navigator::~Navigator() { ReleaseFollower(); }

UnitController* Navigator::OwnerUnit() const { return owner_ != nullptr ? owner_->GetOwner() : nullptr; }

GameObject* Navigator::OwnerObject() const {
    UnitController* unit = OwnerUnit();
    return unit != nullptr ? unit->GetControlledObject() : nullptr;
}

// Without a controlled object the result is the origin, which a caller can't tell from a real
// position there.
Vector3 Navigator::UnitPosition() const {
    const GameObject* o = OwnerObject();
    return o != nullptr ? o->GetCurrentMatrix().Row(3) : Vector3(0.0f, 0.0f, 0.0f);
}

Vector3 Navigator::GetGoal() const { return follower_ != nullptr ? follower_->GetPathEnd() : UnitPosition(); }
Vector3 Navigator::GetLegTarget() const { return follower_ != nullptr ? follower_->GetTarget() : UnitPosition(); }

void Navigator::Update(float dt) {
    Step(dt, false);
    TakeDetours();
}

void Navigator::TakeDetours() {
    UnitController* unit = owner_ != nullptr ? owner_->GetOwner() : nullptr;
    GameObject* self = unit != nullptr ? unit->GetControlledObject() : nullptr;
    if (self == nullptr || unit->GetAILevel() < kDetourLevel || GetEntityKindIndex(self) != kKindSoldier ||
        !self->IsKindOf(HashName("EntitySoldier")))
        return;
    // Past this line owner_, the unit, its object and follower_ are known to exist, which the
    // detour methods need.
    if (follower_ == nullptr || follower_->IsFinished() || IsFinished()) return;
    const float now = GetMissionTime();
    // With a check at time 10, the next comes at 12 if nothing was taken; a detour taken moves the
    // stored time to 14 and the next check to 16. The three timers are independent, so one update
    // can insert more than one detour.
    if (now >= lastPowerupCheck_ + kPowerupGap) {
        lastPowerupCheck_ = now;
        if (PowerupDetour()) lastPowerupCheck_ += kPowerupTaken;
    }
    if (now >= lastWallCheck_ + kWallGap) {
        lastWallCheck_ = now;
        if (WallDetour()) lastWallCheck_ += kWallTaken;
    }
    if (now >= lastHintCheck_ + kHintGap) {
        lastHintCheck_ = now;
        if (HintDetour()) lastHintCheck_ += kHintTaken;
    }
}

bool Navigator::PowerupDetour() {
    GameObject* self = owner_->GetOwner()->GetControlledObject();
    Vector3 item;
    if (!FindPowerupDetour(self, &item)) return false;
    const Vector3 at = UnitPosition();
    const Vector3 beyond = item + FlatNormalize(item - at);
    AIPath* path = new AIPath;   // [unit, 1 m past the item, unit], given in reverse
    if (path == nullptr) return false;
    path->AddBack(at, 0);
    path->AddBack(beyond, 0);
    path->AddBack(at, 0);
    const bool ok = follower_->InsertPathAhead(path);
    path->Release();
    return ok;
}

bool Navigator::WallDetour() {
    GameObject* self = owner_->GetOwner()->GetControlledObject();
    const float r = GetPlanningRadius(self);
    const uint32_t bit = GetPlanningSizeBit(self);
    const Vector3 at = UnitPosition();
    const Vector3 target = follower_->GetTarget();
    Vector3 way = target - at;
    way.y = 0.0f;
    const float length = std::sqrt(way.x * way.x + way.z * way.z);
    // For a radius of 0.5 the current leg must be at least 5 long. The second test keeps the
    // division below from a zero length.
    if (length < 10.0f * r || length <= 0.0f) return false;
    const Vector3 dir = way * (1.0f / length);
    // The way turned by a quarter in the ground plane: dir (0, 0, 1) gives right (1, 0, 0).
    const Vector3 right(dir.z, 0.0f, -dir.x);
    const float first = AIRandomRange(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f;
    const ObstacleExclusion excluded(GetUnitVehicleObstacle(self));
    for (float side : {first, -first}) {
        Obstacle* wall = nullptr;
        float distanceSq = 0.0f;
        // Looks 6 radii to the side and passes over a wall nearer than 3 radii: with radius 0.5,
        // the search reaches 3 and the wall must be at least 1.5 away.
        if (!FindNearestBlockingObstacle(at, at + right * (side * 6.0f * r), r, bit, &wall, &distanceSq, excluded) ||
            wall == nullptr || distanceSq < 9.0f * r * r)
            continue;
        // The wall's edge nearest the unit must run along the way.
        int32_t edge = 0;
        Vector3 beside, point;
        float best = 1e30f;
        for (int32_t i = 0; i < 4; ++i) {
            const float d = wall->NearestEdgePoint(r, at, i, &point);
            if (d < best) best = d, edge = i, beside = point;
        }
        const Vector3 a = wall->GetCorner(edge, r, 0.1f), b = wall->GetCorner((edge + 1) % 4, r, 0.1f);
        const Vector3 along = FlatNormalize(b - a);
        // Both vectors have unit length, so 0.95 allows about 18 degrees between edge and way. The
        // absolute value is needed because the corners may run with the way or against it.
        if (std::fabs(Dot(along, dir)) < 0.95f) continue;
        const Vector3 end = Dot(b - a, dir) > 0.0f ? b : a;
        if (Dot(end - at, dir) >= length) continue;   // past the target
        // Edge point and corners were asked for with the full radius r. Testing with 0.1 less
        // leaves slack, so that the hugged wall itself need not count as blocking.
        const float clear = r - 0.1f;
        if (IsSegmentBlocked(at, beside, clear, bit, excluded, false) ||
            IsSegmentBlocked(beside, end, clear, bit, excluded, false) ||
            IsSegmentBlocked(end, target, clear, bit, excluded, false))
            continue;
        AIPath* path = new AIPath;   // [start, beside, far end with the lean, target], given in reverse
        if (path == nullptr) return false;
        path->AddBack(target, 0);
        path->AddBack(end, side > 0.0f ? AIPathNode::kLeanOneWay : AIPathNode::kLeanOtherWay);
        path->AddBack(beside, 0);
        path->AddBack(at, 0);
        // The first side that passes the tests decides: a refused insertion is not tried again on
        // the other side.
        const bool ok = follower_->InsertPathAhead(path);
        path->Release();
        return ok;
    }
    return false;
}

bool Navigator::HintDetour() {
    GameObject* self = owner_->GetOwner()->GetControlledObject();
    const Vector3 at = UnitPosition();
    const Vector3 way = FlatNormalize(follower_->GetTarget() - at);
    Vector3 hint;
    if (!FindPauseHint(self, way, &hint)) return false;
    // [unit, the hint (a wait there), the hint's projection onto the way], given in reverse.
    const float t = Dot(hint - at, way);
    // Unit at the origin, way (1, 0, 0), hint (3, 0, 2): t is 3 and the unit rejoins its way at
    // (3, 0, 0). If that return is blocked, it goes back to where it left.
    Vector3 back = at + way * t;
    if (IsUnitSegmentBlocked(hint, back, self)) back = at;
    AIPath* path = new AIPath;
    if (path == nullptr) return false;
    path->AddBack(back, 0);
    path->AddBack(hint, AIRandomRange(0.0f, 1.0f) > 0.5f ? 6 : 22);
    path->AddBack(at, 0);
    const bool ok = follower_->InsertPathAhead(path);
    path->Release();
    return ok;
}

void Navigator::SteerOrHold() {
    if (follower_ != nullptr) follower_->SteerOrHold();
    else if (owner_ != nullptr) owner_->HoldPosition();
}

// The old follower goes first, so on failure none is left and the old path is lost. Callers that
// ignore the result must test follower_ before using it.
bool Navigator::MakeFollower(AIPath* path, const ObstacleExclusion& excluded, bool reportWaypoints) {
    ReleaseFollower();
    follower_ = PathFollower::Create();
    if (follower_ == nullptr) return false;
    follower_->InitWithPath(owner_ != nullptr ? owner_->GetOwner() : nullptr, path, excluded, reportWaypoints);
    return true;
}

bool Navigator::MakeDirectFollower(const Vector3& from, const Vector3& to, const ObstacleExclusion& excluded,
                                   uint16_t fromFlags) {
    ReleaseFollower();
    follower_ = PathFollower::Create();
    if (follower_ == nullptr) return false;
    follower_->InitDirect(owner_ != nullptr ? owner_->GetOwner() : nullptr, from, to, excluded, fromFlags);
    return true;
}

void Navigator::ReleaseFollower() {
    PathFollower::Destroy(follower_);
    follower_ = nullptr;
}

// Finish comes before the message, so the handler meets a navigator that is already finished. The
// zero position is a filler, not the place reached.
void Navigator::FinishNormally() {
    Finish();
    UnitController* unit = owner_ != nullptr ? owner_->GetOwner() : nullptr;
    if (unit == nullptr) return;
    UnitMessage m;
    UnitMessage::InitWithPosition(m, kFinishedMessage, Vector3(0.0f, 0.0f, 0.0f));
    unit->HandleMessage(m);
}
