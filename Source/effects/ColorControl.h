// The colour-control screen effect: the player's brightness and contrast
// options as the display's colour curves. Made with the level's effects
// (CreateColorControl, EffectManagers.h) and gone with them.
//
//   if (ColorControl* c = GetColorControl()) {
//       c->SetParameter(contrast, 0);
//       c->SetParameter(brightness, 1);
//       c->Update(0.0f);                 // applies them at once
//   }
//
// Main thread only.
#pragma once

class ColorControl {
public:
    // Parameter 0 (contrast), 1 (brightness) or 2, held to 0..1; another index is ignored.
    void SetParameter(float value, int index);
    float GetParameter(int index) const;
    // Applies the parameters (the frame's step, or at once with 0).
    void Update(float dt);
    // Updates run since the effect was made.
    int GetUpdateCount() const { return updates_; }

private:
    float parameters_[3] = {0.5f, 0.5f, 0.5f};
    int updates_ = 0;
};

// Null while the level's effects do not exist.
ColorControl* GetColorControl();
