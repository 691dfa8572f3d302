// Base of the play sub-state's own sub-states; every operation is empty.
#pragma once

#include "Source/core/PlayState.h"

class GameState::MissionState::PlayState::State {
public:
    virtual ~State() = default;
    virtual void Enter() {}
    virtual void Update(float gameDt, float realDt) {
        (void)gameDt;
        (void)realDt;
    }
    virtual void Exit() {}
};
