// HUD::Editor: the in-game layout editor. The HUD set-up makes the one
// instance and teardown deletes it; HUD::Manager::UpdateEditor steps it every
// frame with controller 0's input state. While it is active (switched on)
// the HUD elements advance at 0.0001 of real time and it can write every
// loaded layout back as text (HUD::Manager::SaveFiles).
//
//   if (HUD::Editor* e = HUD::Manager::GetEditor()) e->Step(realDt, input);
//   bool editing = e->IsActive();
//
// Main thread only.
#pragma once

#include <cstdint>

class RawControllerInputs;

namespace HUD {

class Editor {
public:
    // Modes: 1 off, 2 choose an element, 3 choose a property, 4 change the value.
    static constexpr int kModeOff = 1;

    Editor();
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    void Step(float dt, const RawControllerInputs* input);
    void SetMode(int mode);
    int GetMode() const { return mode_; }
    bool IsActive() const { return mode_ != kModeOff; }

private:
    int mode_ = kModeOff;
};

}  // namespace HUD
