// Base of the mission's sub-states: Enter, Update, Exit, all empty.
#pragma once

#include "Source/core/MissionState.h"

class GameState::MissionState::State {
public:
    virtual ~State() = default;
    virtual void Enter() {}
    virtual void Update(float gameDt, float realDt) {
        (void)gameDt;
        (void)realDt;
    }
    virtual void Exit() {}
};
