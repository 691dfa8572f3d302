/*
 * Steps a fade through its phases and turns phase and elapsed time into an alpha. Reversing a
 * running fade rescales the elapsed time to the other fade's length, keeping the fraction done.
 */
#include "Source/hud/HudFadeTimer.h"

namespace HUD {

void FadeTimer::Begin() {
    switch (phase_) {
    case 0:
        elapsed_ = 0.0f;
        phase_ = 1;
        break;
    case 2:
        elapsed_ = 0.0f;
        break;
    case 3:
        elapsed_ = 0.0f;
        phase_ = 2;
        break;
    case 4:
        elapsed_ = length_[4] != 0.0f ? elapsed_ / length_[4] * length_[1] : 0.0f;
        phase_ = 1;
        break;
    default:
        break;
    }
}

void FadeTimer::End() {
    switch (phase_) {
    case 1:
        elapsed_ = length_[1] != 0.0f ? elapsed_ / length_[1] * length_[4] : 0.0f;
        phase_ = 4;
        break;
    case 2:
        elapsed_ = 0.0f;
        phase_ = 3;
        break;
    default:
        break;
    }
}

int FadeTimer::Advance(float dt) {
    if (phase_ != 0) {
        // Time beyond a phase's length carries over: 0.6 s in a 0.5 s fade in leaves 0.1 s for
        // phase 2. The break at phase 0 is needed because length_[0] is 0 and would keep the loop
        // going.
        while (length_[phase_] == 0.0f || elapsed_ > length_[phase_]) {
            elapsed_ -= length_[phase_];
            if (++phase_ > 4) {
                phase_ = 0;
                break;
            }
        }
    }
    elapsed_ += dt;
    return phase_;
}

float FadeTimer::GetAlpha() const {
    switch (phase_) {
    case 1:
        return elapsed_ < length_[1] ? elapsed_ / length_[1] : 1.0f;
    case 2:
    case 3:
        return 1.0f;
    case 4:
        return elapsed_ < length_[4] ? 1.0f - elapsed_ / length_[4] : 0.0f;
    default:
        return 0.0f;
    }
}

}  // namespace HUD
