// Fsm: the small state machine of every AI layer that has a life of its own
// (a unit's command layer, agents, behaviour helpers, navigators). States
// are plain integers: 0 none (nothing is updated), 100 finished, others the
// derived class's; the three state operations switch on GetState().
//
//   machine.SetNextState(2);
//   machine.Step(dt, false);   // exit 1, enter 2, update 2 with dt
//
// Main thread only.
#pragma once

#include <cstdint>

class Fsm {
public:
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kFinished = 100;
    // Transitions one Step runs at most.
    static constexpr int kMaxTransitions = 41;
    // The step a state entered during a Step is updated with.
    static constexpr float kTinyStep = 0.000001f;

    Fsm() = default;
    Fsm(const Fsm&) = default;
    Fsm& operator=(const Fsm&) = default;

    virtual void EnterState() = 0;
    virtual void ExitState() = 0;
    virtual void UpdateState(float dt) = 0;
    virtual ~Fsm() = default;
    // Exits the current state and reports finished without entering anything.
    virtual void Finish();
    virtual bool IsFinished() const { return state_ == kFinished; }
    // Pending transitions (at most 41), then updates of the current state;
    // with updateOnly just the update.
    virtual void Step(float dt, bool updateOnly);
    virtual void SetNextState(int32_t state) { nextState_ = state; }

    // Runs pending transitions until none is pending, without updates.
    void ApplyTransitions();
    int32_t GetState() const { return state_; }
    int32_t GetNextState() const { return nextState_; }

protected:
    // Both words at once (agents that start in a given state).
    void SetStates(int32_t state, int32_t next) {
        state_ = state;
        nextState_ = next;
    }

private:
    void Transition();

    int32_t state_ = kNone;
    int32_t nextState_ = kNone;
};
