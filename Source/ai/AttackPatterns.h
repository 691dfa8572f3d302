// AttackPatterns: the movement half of an AI unit's fight, a helper machine
// whose states are the attack patterns the combat helper chooses (2 stand,
// 3 strafe, 4 circle, ... 17 pass). StartPattern enters a pattern with its
// value; while it runs the unit moves round its agent's target.
//
//   patterns.StartPattern(3, 0.5f);   // strafe round the target
//   patterns.Step(dt, false);         // each think
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/HelperFsm.h"
#include "platform/d3d9/D3DXMath.h"

class UnitAgent;

class AttackPatterns : public HelperFsm {
public:
    static constexpr int32_t kStand = 2;
    static constexpr int32_t kStrafe = 3;
    static constexpr int32_t kJetHint = 13;
    static constexpr float kPause = 1.9f;
    static constexpr float kLostAfter = 2.0f;

    explicit AttackPatterns(UnitAgent* owner) : owner_(owner) {}

    void EnterState() override;
    void ExitState() override;
    void UpdateState(float dt) override;

    // Enters `pattern` with `value` (no return pattern).
    virtual void StartPattern(int32_t pattern, float value);
    // Back to the pattern an interruption left (100: none, the machine finishes).
    void ReturnToPattern();
    int32_t GetPattern() const { return pattern_; }
    float GetPatternValue() const { return value_; }
    // Whether the last step pressed the fire buttons itself.
    bool FiredThisStep() const { return fireRequest_ != 0; }
    bool IsPaused() const { return paused_; }

private:
    void Reposition();

    UnitAgent* owner_;
    int32_t pattern_ = 0;
    float value_ = 0.0f;
    int32_t returnPattern_ = kFinished;
    int32_t fireRequest_ = 0;
    bool paused_ = false;
    float pauseEnd_ = 0.0f;
    bool crouch_ = false;
    float lastSeen_ = 0.0f;
};
