// Base of the top-level game states (shell, mission): Enter, Update, Exit.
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
