// The mission state: loads and starts a mission on Enter, runs its play
// sub-state each frame, ends and unloads the mission on Exit.
#pragma once

#include "Source/core/GameStateState.h"

namespace GameState {

class MissionState : public GameState::State {
public:
    using State = GameState::State;   // base of the mission's sub-states
    class PlayState;   // the only sub-state used

    void Enter() override;
    void Update(float gameDt, float realDt) override;
    void Exit() override;
};

// The play sub-state made current by SetPlayState; null for none.
MissionState::State* GetPlayState();

}  // namespace GameState
