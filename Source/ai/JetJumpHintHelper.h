// JetJumpHintHelper: a jet trooper walks to a jet-jump hint (type 0x40) and
// jumps along the hint's facing. The attack patterns own one.
//
//   if (BaseHint* h = helper.FindHint()) helper.Start(h);
//   helper.Step(dt, false);         // each think, until IsFinished()
//
// States: 2 to the hint, 3 jumping, 100 finished. Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/HelperFsm.h"

class BaseHint;
class UnitAgent;

class JetJumpHintHelper : public HelperFsm {
public:
    enum State : int32_t { kToHint = 2, kJump = 3 };
    static constexpr float kReach = 40.0f;
    static constexpr float kJumpLead = 80.0f;

    explicit JetJumpHintHelper(UnitAgent* agent) : agent_(agent) {}

    void Start(BaseHint* hint);
    // The jet-jump hint within 40 m nearest the unit (claims are not looked at).
    BaseHint* FindHint();
    BaseHint* GetHint() const { return hint_; }

    void EnterState() override;
    void ExitState() override {}
    void UpdateState(float dt) override;

private:
    BaseHint* hint_ = nullptr;
    UnitAgent* agent_;
    float jumpStart_ = 0.0f;
};
