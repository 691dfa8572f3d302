// HUD::FadeTimer: the four-phase show/hide timer of a HUD element: 1 fade
// in, 2 hold, 3 sustain, 4 fade out, then 0 (off). Begin shows, End hides,
// Advance steps and GetAlpha gives the fade alpha of the phase.
//
//   HUD::FadeTimer t;  t.SetLength(1, 0.5f); t.SetLength(4, 1.0f);
//   t.Begin();                 // phase 1
//   t.Advance(0.25f);          // alpha 0.5
//   t.End();                   // phase 4, the same fraction done
//
// Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>

namespace HUD {

class FadeTimer {
public:
    FadeTimer() { length_[2] = FLT_MAX; }

    // Phase lengths 1 to 4 in seconds.
    float GetLength(int phase) const { return phase >= 1 && phase <= 4 ? length_[phase] : 0.0f; }
    void SetLength(int phase, float seconds) {
        if (phase >= 1 && phase <= 4) length_[phase] = seconds;
    }
    int GetPhase() const { return phase_; }
    float GetElapsed() const { return elapsed_; }

    void Begin();
    void End();
    // Leaves every phase whose length is 0 or is exceeded (strictly), then adds dt; yields the phase.
    int Advance(float dt);
    float GetAlpha() const;

private:
    float length_[5] = {};   // index 0 unused
    float elapsed_ = 0.0f;
    int phase_ = 0;
};

}  // namespace HUD
