// HelperFsm: the state machine of a behaviour helper. It starts in state 1
// with state 1 pending, so its first transition exits and re-enters state 1;
// a helper's start sets the state it wants and applies it at once.
//
//   SetNextState(2); ApplyTransitions();
//
// Main thread only.
#pragma once

#include "Source/ai/Fsm.h"

class HelperFsm : public Fsm {
public:
    static constexpr int32_t kStart = 1;
    HelperFsm() { SetStates(kStart, kStart); }
};
