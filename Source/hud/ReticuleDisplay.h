// The reticule display of a view: where the controlled object's aim meets
// the screen, fed to the layouts as "player%d.weapon%d.reticule.position" of
// both weapon slots. Only the height follows the aim: x is always 0.5. The
// pause menu's ReticuleDisplay::SetPaused (PausedDisplays.h) changes nothing
// that lasts: the display decides afresh every run.
//
//   CreateReticuleDisplay(); ReticuleDisplayThread::Get()->InitView(0);   // mission start
//   DestroyReticuleDisplay();                                             // unload
//
// Main thread only.
#pragma once

#include "base/Thread.h"

class Character;
class Controllable;

class ReticuleDisplayThread : public Thread {
public:
    static ReticuleDisplayThread* Get();

    // Priority -101 in group 1 in a network game, else -1 in group 0.
    void InitView(int viewIndex);
    bool Run(float dt) override;

    int GetViewIndex() const { return viewIndex_; }
    // The aim point was on the view's chase camera in the last run.
    bool IsOn() const { return on_; }

private:
    // The run's work for the view's character (out of line: a view without one costs only the look-up).
    void Follow(Character* c);

    int viewIndex_ = -1;
    bool on_ = false;
};

// The view's controlled object (remote-controlled, vehicle, else unit) of
// the character at the view's local player slot; null without one in use.
Controllable* GetViewControlledObject(int viewIndex);

void CreateReticuleDisplay();
void DestroyReticuleDisplay();
