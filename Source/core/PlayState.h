// The play sub-state of a mission: runs the game update every frame. Its own
// sub-states (NormalState, PausedState) are declared but never made current:
// pausing is a flag (PauseGame), not a state.
#pragma once

#include "Source/core/MissionState.h"

class GameState::MissionState::PlayState : public GameState::MissionState::State {
public:
    using State = GameState::State;   // base of its own sub-states
    class NormalState;
    class PausedState;

    void Update(float gameDt, float realDt) override;
};
