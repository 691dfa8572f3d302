/*
 * Drives a unit's attack as a state machine that runs one pattern at a time. StartPattern picks
 * the pattern, EnterState gives its first orders and resets its timers, UpdateState steers it step
 * by step, and ExitState clears what the state had set. Patterns such as stand, strafe and circle
 * first offer each step to the Try methods, which may interrupt them with cover, a jet move or a
 * search; returnPattern_ keeps the way back. Many goals come from the target's last known
 * position, so a pattern can carry on while the target is out of sight.
 */
#include "Source/ai/AttackPatterns.h"

#include <cmath>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVisionScore.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/vehicles/FlyHeightLimits.h"
#include "Source/weapons/Weapon.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kCircleStep = 30.0f;
// About 18 degrees to each side of the line to the target; the flank cone below is 60 degrees to
// each side.
constexpr float kCircleCone = 0.3141593f;
constexpr float kFlankCone = 1.0471976f;
constexpr float kRecheck = 3.0f;
constexpr float kFlankInterval = 4.0f;
constexpr float kApproachStep = 15.0f;
constexpr float kBehindMost = 30.0f;
constexpr float kDodgeReach = 25.0f;
constexpr float kJetChargeLeast = 20.0f;
constexpr float kJumpReach = 40.0f;
constexpr float kJumpLeast = 20.0f;
constexpr float kSkyReach = 40.0f;
constexpr uint32_t kSkyMask = 154;
constexpr float kOrbitStall = 10.0f;
constexpr float kSearchInterval = 16.0f;
constexpr float kOrbitInterval = 12.0f;
constexpr float kRunInterval = 0.5f;
constexpr float kLookFar = 100.0f;
constexpr int32_t kCoverCandidates = 16;
constexpr uint32_t kSoldier = HashName("EntitySoldier");
constexpr uint32_t kHover = HashName("EntityHover");
constexpr uint32_t kWalker = HashName("EntityWalker");

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z); }

// The flat unit direction, or false for a zero or non-finite one.
bool FlatDirection(const Vector3& v, Vector3* out) {
    const float l = std::sqrt(v.x * v.x + v.z * v.z);
    // Written as a negated comparison so that NaN fails too. On failure *out is left untouched, so
    // callers must test the result before using it.
    if (!(l > 1e-4f) || !std::isfinite(l)) return false;
    *out = Vector3(v.x / l, 0.0f, v.z / l);
    return true;
}

Vector3 RandomFlatDirection() {
    const float a = AIRandomRange(0.0f, 2.0f * kPi);
    return Vector3(std::sin(a), 0.0f, std::cos(a));
}

const EntitySoldierClass* SoldierClassOf(const GameObject* o) {
    if (o == nullptr || !o->IsKindOf(kSoldier)) return nullptr;
    // The cast is valid only because the kind check above has already turned other objects away.
    return static_cast<const EntitySoldier*>(o)->GetSoldierClass();
}

// The jet flags of a soldier class: the class keeps none yet, so no class is a jet-charge class (bit 3).
uint32_t JetFlagsOf(const EntitySoldierClass*) { return 0; }
constexpr uint32_t kJetChargeBit = 0x8;

}  // namespace

AttackPatterns::AttackPatterns(UnitAgent* owner)
    : owner_(owner), cover_(owner), vehicleCover_(owner), jetHint_(owner) {}

GameObject* AttackPatterns::Self() const { return owner_->GetUnitObject(); }

GameObject* AttackPatterns::TargetObject() const { return owner_->GetTarget().GetTarget(); }

Vector3 AttackPatterns::TargetPoint() const { return owner_->GetTarget().GetLastKnownPosition(); }

// The distance below which the unit backs off: 3 above the weapon's minimum, but not beyond its
// ideal range. With ideal 40 and minimum 5 it is 8.
float AttackPatterns::Near() const {
    Controllable* c = owner_->GetOwner()->GetControllable();
    return std::fmin(GetActiveIdealRange(c), GetActiveMinRange(c) + 3.0f);
}

// The distance beyond which the unit closes in. With ideal 40 and engage range 60 it is 50; if the
// unit sees this target only out to 45, it drops to 35, so that the unit doesn't settle where it
// would lose sight.
float AttackPatterns::Far() const {
    Controllable* c = owner_->GetOwner()->GetControllable();
    float f = std::fmax(GetActiveIdealRange(c), GetActiveEngageRange(c) - 10.0f);
    if (GameObject* t = TargetObject()) f = std::fmin(f, GetVisionRange(Self(), t) - 10.0f);
    return f;
}

// A non-finite goal is dropped here, so the callers may do their vector sums unchecked and the
// previous order stays in force.
void AttackPatterns::Slide(const Vector3& goal) {
    if (IsFinite(goal)) owner_->GetControl().SlideTo(goal);
}

bool AttackPatterns::CanJet() const {
    const GameObject* self = Self();
    const EntitySoldierClass* c = SoldierClassOf(self);
    return c != nullptr && c->JetFuelRecharge > 0.0f &&
           static_cast<const EntitySoldier*>(self)->GetJetFuel() > c->JetMinFuel;
}

// Both cover chances start from the same value. Clearing returnPattern_ matters because a way back
// left from an earlier pattern would otherwise be followed. Unlike Interrupt, which only sets the
// next state, this applies the transition itself.
void AttackPatterns::StartPattern(int32_t pattern, float value) {
    value_ = value;
    vehicleCoverValue_ = value;
    returnPattern_ = kFinished;
    SetNextState(pattern);
    ApplyTransitions();
}

// Without a preceding Interrupt the way back is kFinished, so a helper state that was started
// directly ends the machine instead of resuming something.
void AttackPatterns::ReturnToPattern() {
    SetNextState(returnPattern_);
    returnPattern_ = kFinished;
}

// Holds a single way back, so interruptions must not nest. That works because the states entered
// from here call none of the Try methods; adding such a call to one of them would overwrite the
// pattern to resume.
void AttackPatterns::Interrupt(int32_t pattern) {
    returnPattern_ = GetState();
    SetNextState(pattern);
}

void AttackPatterns::Finish() {
    cover_.Finish();
    vehicleCover_.Finish();
    jetHint_.Finish();
    HelperFsm::Finish();
}

bool AttackPatterns::TryCover(float weight) {
    const float now = GetMissionTime();
    if (now < nextCoverCheck_) return false;
    // The next check is put off before the dice are rolled, so a failed roll or a failed search
    // for cover also waits some seconds instead of being repeated at every step.
    nextCoverCheck_ = now + static_cast<float>(AIRandomInt(2, 5));
    // The pattern's value is the probability: with value 0.4 a weight of 1 gives 40% per check,
    // and the 0.25 used by kBehind gives 10%. A value of 0 can't pass the test below.
    const float chance = value_ * weight;
    if (!std::isfinite(chance) || !(AIRandomRange(0.0f, 1.0f) < chance)) return false;
    // The helper has to find its cover before the pattern is interrupted; if it can't start, the
    // current pattern simply goes on.
    if (!cover_.Start(CoverHelper::kAgainstTarget, nullptr)) return false;
    Interrupt(kCover);
    return true;
}

bool AttackPatterns::TryVehicleCover() {
    GameObject* self = Self();
    GameObject* t = TargetObject();
    // Only a hover vehicle that can strafe qualifies, and the next test leaves out soldiers as
    // targets. Both come before the timer, so an unsuitable case doesn't use up a check.
    if (self == nullptr || !self->IsKindOf(kHover) || !(self->GetMaxStrafeSpeed() > 0.0001f)) return false;
    if (t != nullptr && t->IsKindOf(kSoldier)) return false;
    const float now = GetMissionTime();
    if (now < nextVehicleCoverCheck_) return false;
    nextVehicleCoverCheck_ = now + static_cast<float>(AIRandomInt(2, 5));
    if (!std::isfinite(vehicleCoverValue_) || vehicleCoverValue_ == 0.0f || !vehicleCover_.Start()) return false;
    Interrupt(kVehicleCover);
    return true;
}

bool AttackPatterns::TryJetHint() {
    if (!CanJet() || (JetFlagsOf(SoldierClassOf(Self())) & kJetChargeBit) != 0) return false;
    const float now = GetMissionTime();
    if (!(now > nextJetHintCheck_)) return false;
    nextJetHintCheck_ = now + static_cast<float>(AIRandomInt(3, 8));
    // The hint is kept in a member because the jet helper is started later, when EnterState
    // handles kJetHint.
    foundHint_ = jetHint_.FindHint();
    if (foundHint_ == nullptr) return false;
    Interrupt(kJetHint);
    return true;
}

bool AttackPatterns::TryJetJump() {
    if (!CanJet()) return false;
    const float now = GetMissionTime();
    if (!(now > nextJetJumpCheck_)) return false;
    nextJetJumpCheck_ = now + static_cast<float>(AIRandomInt(6, 12));
    Interrupt(kJetJump);
    return true;
}

bool AttackPatterns::TryJetCharge() {
    GameObject* self = Self();
    const EntitySoldierClass* c = SoldierClassOf(self);
    GameObject* t = TargetObject();
    if (c == nullptr || t == nullptr || !(c->JetFuelRecharge > 0.0f) || (JetFlagsOf(c) & kJetChargeBit) == 0) return false;
    const Vector3 at = self->GetMatrix().Row(3), to = t->GetMatrix().Row(3);
    const Vector3 d = to - at;
    const float distance = D3DXVec3Length(&d);
    const float speed = self->GetMaxSpeed(), drain = c->JetFuelDrain;
    if (!(distance >= kJetChargeLeast) || !(speed > 0.0f) || !(drain > 0.0f)) return false;
    const float fuel = static_cast<const EntitySoldier*>(self)->GetJetFuel();
    if (!(distance / speed <= (fuel - c->JetMinFuel) / drain)) return false;
    if (IsUnitSegmentBlocked(at, to, self)) return false;
    Interrupt(kJetCharge);
    return true;
}

// Gives up on the pattern once the target has been out of sight for longer than kLostAfter.
// Without a last known position there is nowhere to search, so the pattern stays.
bool AttackPatterns::TryLostTarget() {
    UnitAgentTarget& target = owner_->GetTarget();
    if (target.IsSeen() || !target.HasLastKnownPosition()) return false;
    if (!(GetMissionTime() - target.GetLastSeenTime() > kLostAfter)) return false;
    Interrupt(kSearch);
    return true;
}

// Also prepares a pattern that is resumed after an interruption, which therefore starts afresh
// with new timers and not where it left off. Cover may be tried at once, while jet jumps and hints
// wait a few seconds, so a unit doesn't leap in the moment it changes state.
void AttackPatterns::EnterState() {
    const int32_t s = GetState();
    if (s < kStand || s > kPass) return;
    const float now = GetMissionTime();
    nextCoverCheck_ = nextVehicleCoverCheck_ = -1.0f;
    nextJetJumpCheck_ = now + static_cast<float>(AIRandomInt(3, 8));
    nextJetHintCheck_ = now + static_cast<float>(AIRandomInt(3, 8));
    AIUnitControl& control = owner_->GetControl();
    UnitAgentTarget& target = owner_->GetTarget();
    GameObject* self = Self();
    switch (s) {
    case kStand:
        control.StopNavigation();
        crouch_ = owner_->GetOwner()->GetRandomNumber() % 3 == 1;
        break;
    case kStrafe:
        Reposition();
        break;
    case kCircle:
        moveKind_ = 1;
        // side_ is either 0 or 2, which lets CircleMove swap sides with 2 - side_. Another value
        // would break the alternation.
        side_ = AIRandomInt(0, 1) * 2;
        nextRangeCheck_ = nextCircleCheck_ = 0.0f;
        coverFound_ = coverFoundBefore_ = false;
        CircleMove();
        break;
    case kFlank:
    case kBehind:
        control.StopNavigation();
        // A time of 0 is already past, so the first update chooses a goal without waiting for the
        // interval.
        nextReposition_ = 0.0f;
        break;
    case kRush:
        approachMoving_ = false;
        approachTime_ = -100.0f;
        nextDodge_ = now + AIRandomRange(0.0f, 3.0f);
        break;
    case kOrbit:
        orbitSide_ = true;
        // The longer or shorter target interval set by this state, the search and the attack runs
        // is put back in ExitState; a new state that sets one must be added to the list there.
        target.SetInterval(kOrbitInterval);
        orbitStuck_ = false;
        ComputeOrbitPoint();
        break;
    case kWander:
        control.StopNavigation();
        nextWander_ = -1.0f;
        break;
    case kJetJump: {
        Vector3 landing;
        // A failed search returns to the pattern before self is used. Since FindJetJumpPoint also
        // fails for a null self, the dereference below needs no check of its own.
        if (!FindJetJumpPoint(&landing)) {
            nextJetJumpCheck_ = -10.0f;
            ReturnToPattern();
            break;
        }
        control.MoveTo(landing);
        control.RequestDirectedJump(SafeNormalize(landing - self->GetMatrix().Row(3)));
        jumped_ = true;
        jumpTime_ = now;
        break;
    }
    case kJetHint:
        jetHint_.Start(foundHint_);
        break;
    case kJetCharge: {
        GameObject* t = TargetObject();
        if (t == nullptr || self == nullptr) break;
        Vector3 d = t->GetMatrix().Row(3) - self->GetMatrix().Row(3);
        d = SafeNormalize(d);
        control.SetJumpDirection((d + Vector3(0.0f, 1.0f, 0.0f)) * 0.7071068f);
        control.SetAction(AIUnitControl::kJumpRequest, true);
        control.SlideAround(0.0f, t, false);
        break;
    }
    case kSearch:
        target.SetInterval(kSearchInterval);
        Slide(TargetPoint());
        searched_ = false;
        break;
    case kAttackRun:
        target.SetInterval(kRunInterval);
        StartAttackRun();
        break;
    case kPass:
        target.SetInterval(kRunInterval);
        fireNow_ = false;
        break;
    default:
        break;
    }
}

// Closes whatever the state opened: the posture request, the target interval and the running
// helper. It goes by the state being left, so it has to run while GetState still gives the old
// one.
void AttackPatterns::ExitState() {
    const int32_t s = GetState();
    if (s < kStand || s > kPass) return;
    AIUnitControl& control = owner_->GetControl();
    control.SetPostureRequest(0);
    paused_ = false;
    if (s == kOrbit || s == kSearch || s == kAttackRun || s == kPass) owner_->GetTarget().ResetInterval();
    if (s == kCover) cover_.Finish();
    if (s == kVehicleCover) vehicleCover_.Finish();
    if (s == kJetHint) jetHint_.Finish();
    if (s == kJetCharge) control.SetAction(AIUnitControl::kStopJetRequest, true);
}

void AttackPatterns::Reposition() {
    paused_ = false;
    UnitAgentTarget& target = owner_->GetTarget();
    if (!target.HasLastKnownPosition()) return;
    Controllable* unit = owner_->GetOwner()->GetControllable();
    const float ideal = GetActiveIdealRange(unit), least = GetActiveMinRange(unit), most = GetActiveEngageRange(unit);
    // Picks a distance within a fifth of the way from ideal towards either limit. With minimum 10,
    // ideal 40 and engage range 70 the result lies between 34 and 46.
    const float distance = AIRandomRange(ideal - 0.2f * (ideal - least), ideal + 0.2f * (most - ideal));
    // The direction is random around the target, not around the unit, so the new spot may lie on
    // the far side of it.
    Slide(TargetPoint() + RandomFlatDirection() * distance);
}

// Each call swaps sides and heads off diagonally, which makes a zigzag. From the origin with the
// target at (0, 0, 100), one call goes to (-30, 0, 30) and the next to (30, 0, 30). With moveKind_
// 3 the forward part is reversed and the unit backs away instead.
void AttackPatterns::CircleMove() {
    GameObject* self = Self();
    if (self == nullptr || !owner_->GetTarget().HasLastKnownPosition()) return;
    side_ = 2 - side_;
    const Vector3 at = self->GetMatrix().Row(3);
    Vector3 d;
    if (!FlatDirection(TargetPoint() - at, &d)) return;
    if (moveKind_ == 3) d = -d;
    const Vector3 across = side_ == 0 ? Vector3(-d.z, 0.0f, d.x) : Vector3(d.z, 0.0f, -d.x);
    Slide(at + d * kCircleStep + across * kCircleStep);
}

// Returns true when a step of 15 was ordered and false when the unit is in the band between Near
// and Far, where it is stopped. The near test comes first because the vision limit can pull Far
// below Near, and then backing off wins.
bool AttackPatterns::ApproachOrRetreat() {
    GameObject* self = Self();
    if (self == nullptr) return false;
    const Vector3 at = self->GetMatrix().Row(3), t = TargetPoint();
    const float dSq = FlatDistanceSq(at, t);
    const float n = Near(), f = Far();
    Vector3 d;
    if (FlatDirection(t - at, &d)) {
        if (dSq < n * n) {
            Slide(at - d * kApproachStep);
            return true;
        }
        if (dSq > f * f) {
            Slide(at + d * kApproachStep);
            return true;
        }
    }
    owner_->GetControl().StopNavigation();
    return false;
}

// Looks for the obstacle closest to the unit that lies inside a cone around the line to the
// target. *cover is written only when one is found. At most kCoverCandidates objects are examined,
// so in a crowded place this is a sample and not a full search.
bool AttackPatterns::FindCoverNearTarget(float angle, Vector3* cover) {
    GameObject* self = Self();
    GameObject* t = TargetObject();
    if (self == nullptr || !owner_->GetTarget().HasLastKnownPosition()) return false;
    const Vector3 at = self->GetMatrix().Row(3), to = TargetPoint();
    Vector3 line;
    if (!FlatDirection(to - at, &line)) return false;
    const float reach = std::sqrt(FlatDistanceSq(at, to));
    GameObject* near[kCoverCandidates];
    const int n = CollisionGatherInRadius(at, near, reach, kCoverCandidates, self, ~0u);
    const float cosine = std::cos(angle);
    // Starting from the squared distance to the target means anything as far away as the target,
    // or farther, is refused without a separate test.
    float best = reach * reach;
    bool found = false;
    for (int i = 0; i < n; ++i) {
        GameObject* o = near[i];
        if (o == nullptr || o == t || o->IsKindOf(kSoldier) || !o->IsObstacle()) continue;
        const Vector3 p = o->GetMatrix().Row(3);
        Vector3 d;
        // Both directions are flat unit vectors, so their dot product is the cosine of the angle
        // between them; a smaller value than the limit means outside the cone.
        if (!FlatDirection(p - at, &d) || d.x * line.x + d.z * line.z < cosine) continue;
        const float dSq = FlatDistanceSq(at, p);
        if (dSq >= best) continue;
        best = dSq;
        *cover = p;
        found = true;
    }
    return found;
}

// Chooses the next leg. When orbitSide_ is set the goal lies beside the target, otherwise 3
// seconds of flight straight ahead; kOrbit flips the flag after each leg, so passes and run-outs
// alternate.
void AttackPatterns::ComputeOrbitPoint() {
    GameObject* self = Self();
    if (self == nullptr) return;
    const Matrix4& m = self->GetMatrix();
    const Vector3 at = m.Row(3), forward = Flat(m.Row(2));
    const float speed = self->GetMaxSpeed();
    Vector3 goal = at + forward * (3.0f * speed);
    if (orbitSide_ && owner_->GetTarget().HasLastKnownPosition()) {
        const Vector3 t = TargetPoint();
        Vector3 d;
        if (FlatDirection(t - at, &d)) {
            Vector3 across(-d.z, 0.0f, d.x);
            // Takes the side the unit is already heading towards, which spares it a sharp turn
            // across the target.
            if (across.x * forward.x + across.z * forward.z < 0.0f) across = -across;
            GameObject* target = TargetObject();
            // Adds up how far each sees the other, so the passing distance grows with both. Ranges
            // of 300 and 200 put the point 502 to the side; the cap keeps it within 1002.
            const float r = GetVisionRange(self, target) + (target != nullptr ? GetVisionRange(target, self) : 0.0f);
            Vector3 p = t + across * (std::fmin(r, 1000.0f) + 2.0f);
            Vector3 onward;
            // Pushes the point half a second of flight farther on, 20 at a speed of 40.
            if (FlatDirection(p - at, &onward)) p += onward * (0.5f * speed);
            goal = p;
        }
    }
    Vector3 moved;
    // The leg's direction is stored for the overshoot test in UpdateState. If the goal coincides
    // with the unit there is no direction to it, and the heading stands in.
    orbitDirection_ = FlatDirection(goal - at, &moved) ? moved : forward;
    orbitPoint_ = goal;
    Slide(goal);
    bestSq_ = FlatDistanceSq(at, goal);
    bestTime_ = GetMissionTime();
    passed_ = false;
}

// Tries random spots in a square reaching 40 to each side and takes the first that passes. Spots
// nearer than 20 are thrown away and still count as a try, so the search can fail even on open
// ground.
bool AttackPatterns::FindJetJumpPoint(Vector3* point) {
    GameObject* self = Self();
    if (self == nullptr) return false;
    const Vector3 at = self->GetMatrix().Row(3);
    const float r = GetPlanningRadius(self);
    const uint32_t size = GetPlanningSizeBit(self);
    GameObject* ignore[1] = {self};
    for (int32_t i = 0; i < kJetJumpTries; ++i) {
        const Vector3 offset(AIRandomRange(-kJumpReach, kJumpReach), 0.0f, AIRandomRange(-kJumpReach, kJumpReach));
        if (offset.x * offset.x + offset.z * offset.z < kJumpLeast * kJumpLeast) continue;
        const Vector3 p = at + offset;
        if (!IsPointFree(p, size, r, nullptr, ObstacleExclusion())) continue;
        // The landing point needs 40 of clear space above it, or the unit would come down through
        // something overhead.
        if (CollisionSegmentBlocked(p, p + Vector3(0.0f, kSkyReach, 0.0f), ignore, 1, kSkyMask)) continue;
        // The straight way there must be clear as well, unless the mission settings allow blind
        // jumps.
        if (!GetAIMissionSettings().allowBlindJetJumps && IsSegmentBlocked(at, p, r, size, ObstacleExclusion(), false))
            continue;
        *point = p;
        return true;
    }
    return false;
}

void AttackPatterns::StartAttackRun() {
    GameObject* self = Self();
    if (self == nullptr || !owner_->GetTarget().HasLastKnownPosition()) return;
    const Vector3 at = self->GetMatrix().Row(3), t = TargetPoint();
    Vector3 d;
    if (!FlatDirection(t - at, &d)) return;
    const float run = self->GetMaxSpeed();
    // Run-in and pull-up lengths grow with speed but have a floor: at speed 50 they are 200 and
    // 50, at speed 30 they are 160 and 40.
    const float b = std::fmax(4.0f * run, 160.0f), u = std::fmax(run, 40.0f);
    const Vector3 up(0.0f, 1.0f, 0.0f);
    AIPath* path = new AIPath;
    if (path == nullptr) return;
    const float ceiling = GetFlyHeightLimits().aiMax;
    auto below = [ceiling](Vector3 p) {
        p.y = std::fmin(p.y, ceiling);
        return p;
    };
    // Nodes are added at the front, so the path is flown in the reverse of this order: from the
    // unit to a point 90 above the target's approach side, down to the target's height just before
    // it, then over it and up to 30. Each height is capped at the AI flight ceiling.
    path->AddFront(below(t + d * u + up * 30.0f), AIPathNode::kSegmentEnd);
    path->AddFront(below(t - d * u), 0);
    path->AddFront(below(t - d * b + up * 90.0f), 0);
    path->AddFront(below(at), 0);
    owner_->GetControl().FollowPath(path);
    // Gives up this function's own hold on the path, which must wait until FollowPath has been
    // handed it.
    path->Release();
}

void AttackPatterns::UpdateState(float) {
    const int32_t s = GetState();
    // Cleared on each step and set to 1 only where the state has itself written the fire request,
    // so a value from an earlier step can't linger.
    fireRequest_ = 0;
    if (s < kStand || s > kPass) return;
    AIUnitControl& control = owner_->GetControl();
    const float now = GetMissionTime();
    GameObject* self = Self();
    if (self == nullptr) return;
    const Vector3 at = self->GetMatrix().Row(3);
    UnitAgentTarget& target = owner_->GetTarget();
    switch (s) {
    case kStand: {
        // The first success ends both the chain and the step. Going on would let a second
        // Interrupt take over, or let the pattern's own movement orders override what was just
        // started.
        if (TryCover(1.0f) || TryVehicleCover() || TryJetHint() || TryJetJump() || TryJetCharge()) return;
        // Slow hovers and walkers now and then sidestep by one to two planning radii, to either
        // side, so that standing doesn't leave them quite still.
        if ((self->IsKindOf(kHover) || self->IsKindOf(kWalker)) && self->GetMaxSpeed() < 13.0f &&
            self->GetMaxStrafeSpeed() > 0.0f && AIRandomInt(0, 13) == 1) {
            const float b = GetPlanningRadius(self);
            const Vector3 right = Flat(self->GetMatrix().Row(0));
            const float side = AIRandomInt(0, 1) == 0 ? -1.0f : 1.0f;
            const Vector3 goal = at + right * (side * AIRandomRange(b, 2.0f * b));
            if (IsFinite(goal)) control.MoveTo(goal);
        }
        control.HoldPosition();
        owner_->SetPosture(crouch_ ? 1 : 0);
        break;
    }
    case kStrafe:
        if (TryCover(1.0f) || TryJetHint() || TryJetJump() || TryJetCharge() || TryLostTarget()) return;
        if (paused_) {
            if (now > pauseEnd_) Reposition();
            else control.StopNavigation();
        } else if (control.IsNavigationDone() || AIRandomInt(0, 6) == 2) {
            paused_ = true;
            pauseEnd_ = now + kPause;
        }
        owner_->SetPosture(0);
        break;
    case kCircle: {
        if (TryCover(1.0f) || TryJetHint() || TryJetJump() || TryJetCharge() || TryLostTarget()) return;
        Vector3 cover;
        // Must be copied before the new search overwrites it, since the branches below tell newly
        // found cover from cover that was there a step ago.
        coverFoundBefore_ = coverFound_;
        coverFound_ = FindCoverNearTarget(kCircleCone, &cover);
        if (coverFound_) {
            // Newly found cover puts off the range check by 3 seconds, which leaves the unit time
            // to use it before being sent nearer or back.
            if (!coverFoundBefore_) nextRangeCheck_ = now + kRecheck;
            if (coverFoundBefore_ && now > nextRangeCheck_) {
                const float dSq = FlatDistanceSq(at, TargetPoint()), n = Near(), f = Far();
                if (dSq < n * n) {
                    moveKind_ = 3;
                    CircleMove();
                    nextRangeCheck_ = now + kRecheck;
                } else if (dSq > f * f) {
                    moveKind_ = 1;
                    CircleMove();
                    nextRangeCheck_ = now + kRecheck;
                } else if (AIRandomInt(0, 2) == 1) {
                    CircleMove();
                }
            } else if (!coverFoundBefore_ && AIRandomInt(0, 2) == 1) {
                CircleMove();
            }
        } else if (now > nextCircleCheck_) {
            nextCircleCheck_ = now + kRecheck;
            ApproachOrRetreat();
        }
        owner_->SetPosture(0);
        break;
    }
    case kFlank: {
        if (TryCover(1.0f) || TryJetHint() || TryJetJump() || TryJetCharge() || TryLostTarget()) return;
        if (now > nextReposition_) {
            nextReposition_ = now + kFlankInterval;
            Vector3 cover;
            Vector3 d;
            if (FindCoverNearTarget(kFlankCone, &cover) && FlatDirection(cover - TargetPoint(), &d)) {
                const Vector3 across(-d.z, 0.0f, d.x);
                // The sign tells on which side of the line from target to cover the unit is. The
                // goal is then set 3 past the cover on the other side, at ideal range. With the
                // target at the origin, cover at (0, 0, 20), the unit at (2, 0, 40) and ideal 40,
                // it becomes about (-5.9, 0, 39.6).
                const float mine = (at.x - cover.x) * across.x + (at.z - cover.z) * across.z;
                const Controllable* c = owner_->GetOwner()->GetControllable();
                const float ideal = GetActiveIdealRange(const_cast<Controllable*>(c));
                Vector3 side;
                if (FlatDirection(cover + across * (mine > 0.0f ? -3.0f : 3.0f) - TargetPoint(), &side))
                    Slide(TargetPoint() + side * ideal);
            } else if (!ApproachOrRetreat()) {
                // Already at a good distance and without cover to go round, so the next step looks
                // again instead of waiting 4 seconds.
                nextReposition_ = 0.0f;
            }
        }
        owner_->SetPosture(0);
        break;
    }
    case kBehind: {
        if (TryCover(0.25f) || TryJetHint() || TryJetJump() || TryJetCharge() || TryLostTarget()) return;
        GameObject* t = TargetObject();
        if (t != nullptr && now > nextReposition_) {
            nextReposition_ = now + kFlankInterval;
            const Controllable* c = owner_->GetOwner()->GetControllable();
            const float back = std::fmin(GetActiveIdealRange(const_cast<Controllable*>(c)), kBehindMost);
            // Uses where the target really stands and faces, not its last known position, and
            // stays at most 30 behind it.
            Vector3 goal = t->GetMatrix().Row(3) - Flat(t->GetMatrix().Row(2)) * back;
            if (IsFinite(goal)) {
                // The goal is passed by address so the ray test can alter it; it has to come
                // before Slide for that to count.
                RaycastObstaclesForUnit(at, &goal, self, nullptr);
                Slide(goal);
            }
        }
        owner_->SetPosture(0);
        break;
    }
    case kRush: {
        if (TryLostTarget() || TryJetJump() || TryJetHint() || TryJetCharge()) return;
        owner_->SetPosture(0);
        GameObject* t = TargetObject();
        Weapon* w = self->GetControllable() != nullptr ? self->GetControllable()->GetActiveWeapon() : nullptr;
        const bool closeCombat = w != nullptr && w->IsMelee();
        if (closeCombat && t != nullptr) {
            const float reach = 1.5f * GetPlanningRadius(self);
            // Within one and a half planning radii a melee unit is near enough, and more approach
            // orders would only push it into the target.
            if (FlatDistanceSq(at, t->GetMatrix().Row(3)) <= reach * reach) break;
        }
        if (!closeCombat && now > nextDodge_) {
            Vector3 d;
            if (FlatDirection(TargetPoint() - at, &d)) {
                // Closer than 5, a leap straight ahead would carry the unit over the target, so
                // the direction may be turned a quarter to either side.
                if (FlatDistanceSq(at, TargetPoint()) < 25.0f) {
                    const int32_t turn = AIRandomInt(0, 2);
                    if (turn == 0) d = Vector3(-d.z, 0.0f, d.x);
                    else if (turn == 1) d = Vector3(d.z, 0.0f, -d.x);
                }
                const Vector3 dodge = SafeNormalize(d + Vector3(0.0f, 1.0f, 0.0f));
                // A dodge needs 25 of clear path and permission to jump. If either is lacking it
                // is put off by 4 seconds, against 5 to 10 after a real one.
                if (IsPathClearTo(self, at + d * kDodgeReach) && control.MayJump()) {
                    control.StopNavigation();
                    control.RequestDirectedJump(dodge);
                    nextDodge_ = now + AIRandomRange(5.0f, 10.0f);
                    // The approach was stopped for the jump, so its memory is reset just as on
                    // entry to the pattern.
                    approachMoving_ = false;
                    approachTime_ = -100.0f;
                } else {
                    nextDodge_ = now + 4.0f;
                }
            }
        }
        // No approach order is given while a directed jump is requested or landing, as it would
        // compete with the jump for the unit's movement.
        if (t != nullptr && !control.HasAction(AIUnitControl::kDirectedJumpRequest | AIUnitControl::kDirectedJumpLanding))
            ApproachObject(t, owner_->GetOwner(), -1.0f, &approachMoving_, &approachTime_, 2.0f, 0);
        break;
    }
    case kOrbit: {
        const float dSq = FlatDistanceSq(at, orbitPoint_);
        const Vector3 past = orbitPoint_ - at;
        // The goal lies behind the unit once the vector to it points against the leg's direction.
        // A fast unit that misses the exact point thus still moves on to the next leg.
        passed_ = past.x * orbitDirection_.x + past.z * orbitDirection_.z < 0.0f;
        if (control.IsNavigationDone() || passed_) {
            orbitSide_ = !orbitSide_;
            ComputeOrbitPoint();
        } else if (dSq < bestSq_) {
            bestSq_ = dSq;
            bestTime_ = now;
        } else if (now > bestTime_ + kOrbitStall && !orbitStuck_) {
            orbitStuck_ = true;
            if (IsFinite(TargetPoint())) control.MoveTo(TargetPoint());
        }
        control.SetAction(AIUnitControl::kDirectedJumpLanding, true);
        break;
    }
    case kWander:
        if (TryCover(1.0f) || TryJetHint() || TryJetCharge() || TryJetJump()) return;
        if (now > nextWander_) {
            nextWander_ = now + AIRandomRange(3.0f, 6.0f);
            Vector3 d;
            if (FlatDirection(at - TargetPoint(), &d)) {
                const float a = AIRandomRange(-0.7853982f, 0.7853982f);
                const float c = std::cos(a), sn = std::sin(a);
                // Moves away from the target, turned at random by up to 45 degrees to either side.
                // The goal is 100 off, far enough to outlast the 3 to 6 seconds until the next
                // choice at ordinary speeds.
                Slide(at + Vector3(d.x * c + d.z * sn, 0.0f, d.z * c - d.x * sn) * 100.0f);
            }
        }
        owner_->SetPosture(0);
        break;
    case kCover:
        cover_.Step(0.0f, false);
        // Tested right after the step, so posture and fire permission are read only from a helper
        // that is still running.
        if (cover_.IsFinished()) {
            ReturnToPattern();
            break;
        }
        owner_->SetPosture(cover_.GetPosture());
        if (!cover_.IsFireAllowed()) {
            // Withdraws the fire request while the helper forbids shooting, and marks it as
            // decided for this step.
            control.SetFireRequest(false, false);
            fireRequest_ = 1;
        }
        break;
    case kVehicleCover:
        vehicleCover_.Step(0.0f, false);
        if (vehicleCover_.IsFinished()) ReturnToPattern();
        else owner_->KeepPosture();
        break;
    case kJetJump:
        // The jump was only requested on entry, so for the first second a missing jump sequence
        // doesn't yet mean that it is over.
        if (now > jumpTime_ + 1.0f && !control.IsJumpSequence()) ReturnToPattern();
        break;
    case kJetHint:
        jetHint_.Step(0.0f, false);
        if (jetHint_.IsFinished()) ReturnToPattern();
        break;
    case kJetCharge: {
        GameObject* t = TargetObject();
        const EntitySoldierClass* c = SoldierClassOf(self);
        const bool fuel = c != nullptr && static_cast<const EntitySoldier*>(self)->GetJetFuel() > 0.0f;
        if (t == nullptr || !fuel || FlatDistanceSq(at, t->GetMatrix().Row(3)) <= 9.0f) {
            ReturnToPattern();
            break;
        }
        if (FlatDistanceSq(at, t->GetMatrix().Row(3)) > 100.0f)
            control.LookAtPoint(t->GetMatrix().Row(3) + Vector3(0.0f, 10.0f, 0.0f));
        else
            owner_->SetPosture(0);
        break;
    }
    case kSearch:
        if (target.IsSeen()) {
            ReturnToPattern();
            break;
        }
        // On arrival the unit looks in one random direction and the target interval goes back to
        // normal. searched_ keeps this from being repeated; the state ends only when the target is
        // seen.
        if (control.IsNavigationDone() && !searched_) {
            searched_ = true;
            target.ResetInterval();
            control.LookAtPoint(at + RandomFlatDirection() * kLookFar);
        } else {
            owner_->SetPosture(0);
        }
        break;
    case kAttackRun:
    case kPass: {
        GameObject* t = TargetObject();
        if (t != nullptr) {
            Vector3 d = t->GetMatrix().Row(3) - at;
            d = SafeNormalize(d);
            const Vector3 forward = self->GetMatrix().Row(2);
            // With unit vectors, 0.5 allows fire within 60 degrees of the nose on an attack run,
            // and 0 allows it anywhere in the front half on a pass.
            if (D3DXVec3Dot(&forward, &d) > (s == kAttackRun ? 0.5f : 0.0f)) {
                control.SetFireRequest(true, false);
                fireRequest_ = 1;
            }
        }
        // Only the attack run renews its path when it ends; a pass gives no movement orders here.
        if (s == kAttackRun && control.IsNavigationDone()) StartAttackRun();
        break;
    }
    default:
        break;
    }
}
