// EntityPathFollower: the part of a flyer (or carrier) that flies it along
// the level's entity paths without a pilot, alone or in a squadron. It flies
// a Catmull-Rom curve through four control points (the segment runs from P1
// to P2) that it fills from path nodes and its own manoeuvres, slows for
// turns, banks into them and picks its next path at a path's end. The owner
// answers the abstract operations, fills a SteeringContext each frame and
// calls Update (which moves it); for a follower outside any squadron it now
// and then calls TryFlyBy and, when that moved no one, GatherSquadron; it
// lands when the landing request is set. Flag bit 3
// (FlyerPathFollower::kEnabled) lets the follower fly.
//
//   SteeringContext ctx = follower.GetSteeringContext();
//   if (follower.Update(dt, ctx, &velocity, &levelMatrix, cap, ratio)) ...   // moved (SetWorldMatrix)
//   if (!follower.IsInSquadron() && follower.TryFlyBy(ctx) == 0) follower.GatherSquadron(r2, at, heading, cosMin);
//   if (follower.TakeLandingRequest()) flyer->Land();
//
// Path values used: the enabled and linked-object test (IsUsable), flag bit
// 0 banks (node rolls), bit 1 locks the direction to that of the followers
// on it, bit 2 forbids re-entering the path just left; its side (direction
// lock), speed factor, factor (choice weight), further count (squadron size
// limit, below 0 none) and class entries (capacity per path group). Per
// node: count, cone and target (overrides), value (branch chance), speed
// factor (speed scale) and switch (landing mark).
//
// Every constructed follower is on one global list (ClearPathFollowerList at
// level unload; a discarded level heap takes its followers off). Main thread
// only.
#pragma once

#include <cfloat>
#include <cstdint>

#include "Source/vehicles/EntityPathFollowerClass.h"
#include "Source/vehicles/EntitySquadron.h"
#include "Source/vehicles/FlyerPathFollower.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class Character;
class EntityPath;
class GameObject;
class WeaponNetBits;

// What the owner hands the follower each frame.
struct SteeringContext {
    static constexpr uint8_t kAcceptNearest = 1;

    const EntityPathFollowerClass* cls = nullptr;
    Matrix4 matrix = Matrix4::Identity();
    GameObject* owner = nullptr;
    float desiredSpeed = 0.0f;
    float maxEntryDistanceSq = FLT_MAX;
    int32_t candidates = 0;
    float entryCos = -1.0f;
    uint8_t overridesFilled = 0;
    uint8_t options = 0;
};

// A path entry chosen by ChooseEntityPath.
struct EntityPathChoice {
    bool valid = false;
    EntityPath* path = nullptr;
    int32_t node = 0;
    float distanceSq = 0.0f;
    Vector3 offset{0, 0, 0};
    int8_t direction = 1;
};

class EntityPathFollower : public EntitySquadron, public FlyerPathFollower {
public:
    explicit EntityPathFollower(const EntityPathFollowerClass* cls);
    ~EntityPathFollower() override;

    // ---- The owner's answers ----
    virtual const EntityPathFollowerClass* GetFollowerClass() const = 0;
    const EntitySquadronClass* GetSquadronClass() const final { return GetFollowerClass(); }
    virtual Matrix4 GetWorldMatrix() const = 0;
    // The owner takes the follower's matrix (and its collision object with it).
    virtual void SetWorldMatrix(const Matrix4& matrix) = 0;
    virtual int32_t GetTeam() const { return 0; }
    virtual bool IsAvailable() const { return !IsInSquadron(); }
    virtual SteeringContext GetSteeringContext() const = 0;
    // The owner's pilot carries a flag.
    virtual bool PilotCarriesFlag() const { return false; }
    // The random value of the owner's unit controller, -1 without one.
    virtual int32_t GetControllerRandom() const { return -1; }
    // The target tracker marks the owner.
    virtual bool IsMarkedByTracker() const { return false; }

    // Replicated state; the speed factor is quantised over [speedMin, speedMax].
    virtual void WriteNetState(WeaponNetBits& out, float speedMin, float speedMax) const;
    // False (nothing changed) when a float read is not finite; a path or node outside the lists reads as no path.
    virtual bool ReadNetState(WeaponNetBits& in, float speedMin, float speedMax);
    // The same over a concrete stream class (EntityPathFollowerNetState.h): what the virtual pair runs.
    template <class Bits>
    void WriteNetStateTo(Bits& out, float speedMin, float speedMax) const;
    template <class Bits>
    bool ReadNetStateFrom(Bits& in, float speedMin, float speedMax);

    // ---- The per-frame step ----
    // One step along the curve: the velocity and (when given) the level, yaw-only matrix at the new place; false
    // with a zero velocity when there is nothing to fly. dt = 0 changes nothing and answers true.
    bool Update(float dt, const SteeringContext& context, Vector3* velocity, Matrix4* levelMatrix, float speedCap,
                float capRatio);

    // ---- Paths ----
    void LeavePath();
    void ReleasePath();
    // The path was deleted under the follower (level unload): it is dropped without being given back.
    void ForgetPath();
    bool JoinPath(const EntityPathChoice& choice, const Vector3& point, const SteeringContext* context,
                  bool carryingFlag, bool keepFirstPoint);
    bool BuildCurve(const Vector3& point, const SteeringContext* context, bool keepFirstPoint);
    void SetControlPoint(const Vector3& point, int i);
    const Vector3& GetControlPoint(int i) const { return points_[i & 3]; }
    bool HasControlPoint(int i) const { return (valid_ & (1u << (i & 3))) != 0; }
    uint8_t GetValidPoints() const { return valid_; }
    EntityPath* GetPath() const { return path_; }
    int32_t GetNodeIndex() const { return node_; }
    int8_t GetDirection() const { return direction_; }
    float GetCurveParameter() const { return t_; }
    void SetCurveParameter(float t) { t_ = t; }
    bool InsertTurnPoint(float minSide, float maxSide, float turnDistance, float reach, float threshold,
                         const SteeringContext& context, const Vector3& position);
    void ClearTimers();

    // ---- Path choice and ambient flight ----
    void UpdatePlan(const SteeringContext& context, const Vector3* point, bool forced, bool rebuild);
    bool PlanNextPath(const SteeringContext& context, const Vector3& point, bool keepFirstPoint);
    static void ChooseEntityPath(const Vector3& position, const Vector3& heading, float maxDistanceSq, int32_t count,
                                 float cosLimit, float nearDistance, uint32_t group, const Vector3* currentEntry,
                                 const EntityPath* avoid, GameObject* owner, bool acceptNearest,
                                 EntityPathChoice* out);
    static bool IsCurveClear(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                             GameObject* owner, int steps);
    bool HeadToward(const Vector3& point, const SteeringContext& context, float distance);
    int32_t TryFlyBy(const SteeringContext& context);
    int32_t GatherSquadron(float radiusSq, const Vector3& position, const Vector3& heading, float cosThreshold);
    bool StartAttackRun(const SteeringContext& context);
    void BreakAwayPoint(const SteeringContext& context, Vector3* out);
    void ChaseFlag(const SteeringContext& context);
    bool Orbit(float radius);
    // The gate of the ambient behaviours that follow the player.
    bool IsFreeFlying() const;

    // ---- What the owner sets and reads ----
    void SetAttackTarget(Character* target) { attackTarget_ = target; }
    Character* GetAttackTarget() const { return attackTarget_; }
    void SetJinkPhase(float phase) { jinkPhase_ = phase; }
    void SetOrbitCentre(const Vector3& centre) { orbitCentre_ = centre; }
    void SetOrbiting(bool on) { orbit_ = on; }
    bool IsOrbiting() const { return orbit_; }
    bool IsAttackRun() const { return attackRun_; }
    bool IsBreakingAway() const { return breakAway_; }
    bool IsTurnPending() const { return turnPending_; }
    void SetSnap() { snap_ = true; }
    void SetTurnPending() { turnPending_ = true; }
    float GetSpeedFactor() const { return speedFactor_; }
    float GetSpeedFactorTarget() const { return speedTarget_; }
    float GetRoll() const { return roll_; }
    float GetReplanTimer() const { return replanTimer_; }
    float GetSpeedBoostTimer() const { return boostTimer_; }
    // The landing request (set on reaching a landing node), cleared by taking it.
    bool TakeLandingRequest();
    bool HasLandingRequest() const { return landingRequest_; }
    // The owner's own phase of the roll wobble (0 to 15).
    void SetWobblePhase(uint32_t seed) { wobblePhase_ = static_cast<float>(seed % 16u); }

    // The flyer's names: a path held or a curve to fly; a forced replan when there is none.
    bool HasTarget() const { return path_ != nullptr || HasControlPoint(2) || HasControlPoint(3); }
    bool PickRandomTarget(float radius, float turnCos, const SteeringContext& context);
    // The two path speeds the flyer's speed wave runs between.
    void GetPathSpeeds(float top, float* low, float* high) const;
    // The speed factor the follower resumes with (set when its owner takes off by hand).
    void SetSpeedFraction(float fraction) { speedFactor_ = fraction; }
    float GetSpeedFraction() const { return speedFactor_; }

    KtlList<EntityPathFollower>::Node& GetListNode() { return listNode_; }

protected:
    void OnLeftSquadron() override;

private:
    Vector3 CurvePosition(float t) const;
    Vector3 CurveTangent(float t) const;
    void ShiftIn(const Vector3& point);
    float Orient(float dt, const EntityPathFollowerClass& cls, Matrix4* matrix, const Vector3& tangent,
                 const Vector3& lookAhead, Matrix4* level);
    float UpdateRoll(float heading, float dt, const EntityPathFollowerClass& cls, float turnRate);
    void SetNodeRolls();
    void ApplyFormation(float dt, const EntityPathFollowerClass& cls, const Matrix4& level, Vector3* position);
    Vector3 NodePoint(int32_t node) const;
    bool OnPath(int32_t node) const;
    bool Banks() const;
    void UpdateSpeedFactor(float dt, float turnRate, float speedCap, float capRatio);
    void EndSegment(const SteeringContext& context, const Vector3& position, float step);
    Vector3 OwnerPosition(const SteeringContext& context) const;

    const EntityPathFollowerClass* ownClass_;
    KtlList<EntityPathFollower>::Node listNode_{this};
    KtlList<EntityPathFollower>::Node pathLink_{this};
    float speedTarget_ = 1.0f;
    float offPathSpeed_ = 1.0f;
    float speedFactor_ = 0.0f;
    float accelerationRate_ = 2.0f;
    float heading_ = FLT_MAX;
    float targetRoll_ = 0.0f, roll_ = 0.0f, rollAcceleration_ = 0.0f, rollRate_ = 0.0f;
    float startRoll_ = 0.0f, endRoll_ = 0.0f;
    float jinkPhase_ = 0.0f;
    float t_ = 0.0f;
    Vector3 points_[4];
    EntityPath* path_ = nullptr;
    int32_t node_ = 0;
    int8_t direction_ = 1;
    uint8_t valid_ = 0;
    Character* attackTarget_ = nullptr;
    Vector3 orbitCentre_{0, 0, 0};
    float replanTimer_ = 0.0f;
    float boostTimer_ = 0.0f;
    bool snap_ = false, attackRun_ = false, breakAway_ = false, turnPoint_ = false, orbit_ = false;
    bool landingRequest_ = false, turnPending_ = false;
    uint32_t joinedGroup_ = 0;
    float wobblePhase_ = 0.0f;
    float desiredSpeed_ = 0.0f;
    Vector3 attackSide_{0, 0, 0};
};

KtlList<EntityPathFollower>& GetPathFollowerList();
// Level unload: every follower leaves the list (none is destroyed).
void ClearPathFollowerList();
