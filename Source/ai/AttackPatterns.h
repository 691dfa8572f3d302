// AttackPatterns: the movement half of an AI unit's fight, a helper machine
// whose states are the attack patterns the combat helper chooses: 2 stand,
// 3 strafe, 4 circle, 5 flank, 6 approach behind, 7 rush, 8 orbit, 9 wander,
// 10 cover, 11 vehicle cover, 12 jet jump, 13 jet-jump hint, 14 jet charge,
// 15 search for a lost target, 16 attack run, 17 pass. StartPattern enters a
// pattern with its value; the patterns interrupt themselves for cover, jet
// jumps and searches and return to the interrupted pattern afterwards (an
// interruption started with no pattern to return to finishes the machine).
//
//   patterns.StartPattern(3, 0.5f);   // strafe round the target
//   patterns.Step(dt, false);         // each think
//   if (!patterns.FiredThisStep()) ...   // the pattern left the fire buttons to the caller
//
// Distances from the unit's active weapon: ideal I, minimum m, engage E;
// near N = min(I, m + 3), far F = min(max(I, E - 10), vision range - 10).
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/CoverHelper.h"
#include "Source/ai/HelperFsm.h"
#include "Source/ai/JetJumpHintHelper.h"
#include "Source/ai/VehicleCoverHelper.h"
#include "platform/d3d9/D3DXMath.h"

class BaseHint;
class GameObject;
class UnitAgent;

class AttackPatterns : public HelperFsm {
public:
    enum Pattern : int32_t {
        kStand = 2, kStrafe = 3, kCircle = 4, kFlank = 5, kBehind = 6, kRush = 7, kOrbit = 8, kWander = 9,
        kCover = 10, kVehicleCover = 11, kJetJump = 12, kJetHint = 13, kJetCharge = 14, kSearch = 15,
        kAttackRun = 16, kPass = 17
    };
    static constexpr float kPause = 1.9f;
    static constexpr float kLostAfter = 2.0f;
    static constexpr int32_t kJetJumpTries = 10;

    explicit AttackPatterns(UnitAgent* owner);

    void EnterState() override;
    void ExitState() override;
    void UpdateState(float dt) override;
    void Finish() override;

    // Enters `pattern` with `value` (no return pattern).
    virtual void StartPattern(int32_t pattern, float value);
    // Back to the pattern an interruption left (100: none, the machine finishes).
    void ReturnToPattern();
    int32_t GetPattern() const { return GetState(); }
    int32_t GetReturnPattern() const { return returnPattern_; }
    float GetPatternValue() const { return value_; }
    // Whether the last step pressed the fire buttons itself (or held them).
    bool FiredThisStep() const { return fireRequest_ != 0; }
    bool IsPaused() const { return paused_; }
    CoverHelper& GetCover() { return cover_; }
    float GetNextCoverCheck() const { return nextCoverCheck_; }

    // The unit may jet (a jet pack and fuel above the class's minimum); with
    // `charge` the class must be a jet-charge class, else must not be one.
    bool CanJet() const;

private:
    // The interruption checks; each, when it fires, keeps the current
    // pattern to return to and switches.
    bool TryCover(float weight);
    bool TryVehicleCover();
    bool TryJetHint();
    bool TryJetJump();
    bool TryJetCharge();
    bool TryLostTarget();
    void Interrupt(int32_t pattern);

    void Reposition();
    void CircleMove();
    // Within N slides 15 m away from the target, beyond F 15 m towards it, else
    // stops; false when it held its place.
    bool ApproachOrRetreat();
    // An obstacle within `angle` of the line to the target, nearer than it.
    bool FindCoverNearTarget(float angle, Vector3* cover);
    void ComputeOrbitPoint();
    bool FindJetJumpPoint(Vector3* point);
    void StartAttackRun();

    GameObject* Self() const;
    GameObject* TargetObject() const;
    Vector3 TargetPoint() const;
    float Near() const;
    float Far() const;
    // A goal that is finite and not the unit's own place (no NaN reaches the navigators).
    void Slide(const Vector3& goal);

    UnitAgent* owner_;
    CoverHelper cover_;
    VehicleCoverHelper vehicleCover_;
    JetJumpHintHelper jetHint_;
    float value_ = 0.0f;
    float vehicleCoverValue_ = 0.0f;
    float nextCoverCheck_ = -1.0f;
    float nextVehicleCoverCheck_ = -1.0f;
    int32_t returnPattern_ = kFinished;
    int32_t fireRequest_ = 0;
    bool paused_ = false;
    float pauseEnd_ = 0.0f;
    bool crouch_ = false;
    // Circling.
    int32_t side_ = 0;
    int32_t moveKind_ = 1;
    float nextRangeCheck_ = 0.0f;
    float nextCircleCheck_ = 0.0f;
    bool coverFound_ = false;
    bool coverFoundBefore_ = false;
    // Flanking and approach from behind.
    float nextReposition_ = 0.0f;
    // Rushing.
    bool approachMoving_ = false;
    float approachTime_ = -100.0f;
    float nextDodge_ = 0.0f;
    // Orbiting.
    bool orbitSide_ = false;
    Vector3 orbitPoint_{0.0f, 0.0f, 0.0f};
    Vector3 orbitDirection_{0.0f, 0.0f, 0.0f};
    float bestSq_ = 0.0f;
    float bestTime_ = 0.0f;
    bool passed_ = false;
    bool orbitStuck_ = false;
    float nextWander_ = -1.0f;
    // Jets.
    bool jumped_ = false;
    float jumpTime_ = 0.0f;
    float nextJetJumpCheck_ = 0.0f;
    float nextJetHintCheck_ = 0.0f;
    BaseHint* foundHint_ = nullptr;
    bool searched_ = false;
    bool fireNow_ = false;
};
