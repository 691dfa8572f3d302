// IdleHelper: fills a unit's waiting time at its post with small actions:
// side-steps, gestures with a voice line, glances at a comrade or at its
// order's target, and resting in a nearby cover hint.
//
//   idle.Start(1, hint);        // odd mode: may sit in the hint; -1: no hint
//   idle.Step(dt, false);       // each think
//
// States: 1 decide, 2 idle action, 3 sit in the hint, 4 not a soldier.
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/CoverHelper.h"
#include "Source/ai/HelperFsm.h"

class BaseHint;
class UnitAgent;

class IdleHelper : public HelperFsm {
public:
    enum State : int32_t { kDecide = 1, kAction = 2, kSitInHint = 3, kNotSoldier = 4 };
    static constexpr float kGestureTime = 7.0f;
    static constexpr int32_t kMinAILevel = 3;

    explicit IdleHelper(UnitAgent* agent);

    void Start(int32_t mode, BaseHint* hint);
    void Finish() override;
    float GetIdleTimer() const { return idleTimer_; }
    float GetActionEnd() const { return actionEnd_; }
    int32_t GetMode() const { return mode_; }

    void EnterState() override;
    void ExitState() override;
    void UpdateState(float dt) override;

private:
    void PickIdleAction();

    UnitAgent* agent_;
    CoverHelper cover_;
    float idleTimer_;
    float actionEnd_ = 0.0f;
    int32_t mode_ = -1;
    BaseHint* hint_ = nullptr;
};
