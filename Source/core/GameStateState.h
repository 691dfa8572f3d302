// Base of the game states (shell, mission) and of their sub-states: Enter,
// Update, Exit, all empty.
#pragma once

namespace GameState {

class State {
public:
    virtual ~State() = default;
    virtual void Enter() {}
    virtual void Update(float gameDt, float realDt) {
        (void)gameDt;
        (void)realDt;
    }
    virtual void Exit() {}
};

}  // namespace GameState
