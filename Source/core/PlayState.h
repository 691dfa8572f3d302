// The play sub-state of a mission: runs the game update every frame. Its own
// sub-states (NormalState, PausedState) are declared but never made current:
// pausing is a flag (PauseGame), not a state.
#pragma once

#include "Source/core/MissionSubState.h"

class GameState::MissionState::PlayState : public GameState::MissionState::State {
public:
    class State;
    class NormalState;
    class PausedState;

    void Update(float gameDt, float realDt) override;
};
