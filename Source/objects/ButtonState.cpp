/*
 * Packs a button's edges, its tap, hold and double-tap flags and a timer into one word, moved on
 * once per update. Outside the consumed state the timer restarts at every press and release, so it
 * measures the press while the button is down and the pause while it is up.
 */
#include "Source/objects/ButtonState.h"

#include <cmath>

namespace {

constexpr uint32_t kDown = 1u << 0;
constexpr uint32_t kChanged = 1u << 1;
constexpr uint32_t kTap = 1u << 2;
constexpr uint32_t kHeld = 1u << 3;
constexpr uint32_t kDoubleTap = 1u << 4;
constexpr uint32_t kFlags = 0x1Fu;
constexpr uint32_t kTimerShift = 8;
constexpr uint32_t kTimerMask = 0x1FFFFFu << kTimerShift;
constexpr uint32_t kHoldTime = 0x90000;
constexpr uint32_t kDoubleTapTime = 0x78000;

}  // namespace

void UpdateButtonState(uint32_t* word, float dt, bool down) {
    if (word == nullptr) return;
    uint32_t w = *word;
    const uint32_t flags = w & kFlags;
    // The transitions below never leave tap and held set together, so that pair can carry the
    // consumer's mark.
    if (flags == 0x1Cu || flags == 0x0Cu) {
        if (!down)
            w &= ~kFlags;
        else if (flags == 0x0Cu)
            w = (w & ~kFlags) | kDown;
        *word = w;
        return;
    }
    uint32_t timer = (w & kTimerMask) >> kTimerShift;
    if (timer != kButtonTimerLimit) {
        // Clamped in float first: a long or non-finite step cannot overflow the conversion.
        double t = static_cast<double>(kButtonTimerUnitsPerSecond) * static_cast<double>(dt) + timer;
        if (!(t >= 0.0)) t = timer;
        timer = t > kButtonTimerLimit ? kButtonTimerLimit : static_cast<uint32_t>(t);
    }
    if (down) {
        if (w & kDown) {
            w &= ~kChanged;
            if (timer > kHoldTime) w |= kHeld;
        } else {
            w |= kDown | kChanged;
            if ((w & kTap) && timer <= kDoubleTapTime)
                w = (w & ~(kTap | kHeld)) | kDoubleTap;
            else
                w &= ~(kTap | kHeld | kDoubleTap);
            timer = 0;
        }
    } else if (w & kDown) {
        w = (w & ~kDown) | kChanged;
        // The time is tested again because held is only set by updates that see the button down: a
        // release 0.4 s after the press is 786432 units, past kHoldTime, so no tap.
        if (!(w & kHeld) && timer <= kHoldTime)
            w |= kTap;
        else
            w |= kHeld;
        timer = 0;
    } else {
        w &= ~(kDown | kChanged);
    }
    *word = (w & ~kTimerMask) | (timer << kTimerShift);
}
