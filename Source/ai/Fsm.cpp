/*
 * Runs state changes as exit, switch, enter, and in Step alternates them with updates until
 * nothing is pending.
 */
#include "Source/ai/Fsm.h"

void Fsm::Finish() {
    ExitState();
    state_ = kFinished;
}

void Fsm::Transition() {
    ExitState();
    state_ = nextState_;
    // Cleared before EnterState, so a state requested there stays pending and is entered next.
    nextState_ = kNone;
    EnterState();
}

void Fsm::Step(float dt, bool updateOnly) {
    if (updateOnly) {
        if (state_ != kNone && state_ != kFinished) UpdateState(dt);
        return;
    }
    int transitions = 0;
    for (;;) {
        while (nextState_ != kNone) {
            Transition();
            if (++transitions >= kMaxTransitions) return;
        }
        if (state_ == kNone || state_ == kFinished) return;
        UpdateState(dt);
        // The first update has used up the real time.
        dt = kTinyStep;
        if (nextState_ == kNone) return;
    }
}

void Fsm::ApplyTransitions() {
    while (nextState_ != kNone) Transition();
}
