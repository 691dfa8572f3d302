// The front-end state: loads "shell.lvl" on Enter and runs the shell each frame.
#pragma once

#include "Source/core/GameStateState.h"

namespace GameState {

class ShellState : public State {
public:
    void Enter() override;
    void Update(float gameDt, float realDt) override;
    void Exit() override;
};

}  // namespace GameState
