// The button state word: taps, holds, double taps, the timer's stop, the
// consumed states and the bits it leaves alone.
#include <gtest/gtest.h>

#include "Source/objects/ButtonState.h"

#include <cmath>
#include <limits>

namespace {

// The five flags fill bits 0 to 4 of the word, and tests compare them through the mask 0x1F.
constexpr uint32_t kDown = 1, kChanged = 2, kTap = 4, kHeld = 8, kDoubleTap = 16;

// Runs a press of `pressSeconds` in steps of `dt`, then one released update.
uint32_t Press(uint32_t word, double pressSeconds, float dt) {
    UpdateButtonState(&word, dt, true);   // the edge
    // The release update adds its own step, so a press of 0.3 s in steps of 0.1 s is the edge, two
    // held updates and the release. The 1e-9 absorbs rounding in the sum.
    for (double t = dt; t < pressSeconds - 1e-9; t += dt) UpdateButtonState(&word, dt, true);
    UpdateButtonState(&word, dt, false);
    return word;
}

// The timer is the 21 bits from bit 8 to bit 28.
uint32_t Timer(uint32_t w) { return (w >> 8) & 0x1FFFFF; }

TEST(ButtonState, Table) {
    struct Case {
        const char* name;
        uint32_t (*run)();
        uint32_t flags;
    } cases[] = {
        {"a press of exactly 0.3 s taps", [] { return Press(0, 0.3, 0.1f); }, kChanged | kTap},
        {"a longer press holds", [] { return Press(0, 0.4, 0.1f); }, kChanged | kHeld},
        {"a second press 0.25 s after a tap is a double tap",
         [] {
             uint32_t w = Press(0, 0.1, 0.1f);
             UpdateButtonState(&w, 0.25f, false);   // 0.25 s since the release
             // A step of zero delivers the press edge without adding time, so the gap is exactly
             // what the update before it gave.
             UpdateButtonState(&w, 0.0f, true);
             return w;
         },
         kDown | kChanged | kDoubleTap},
        {"a second press later than 0.25 s is a plain press",
         [] {
             uint32_t w = Press(0, 0.1, 0.1f);
             UpdateButtonState(&w, 0.26f, false);
             UpdateButtonState(&w, 0.0f, true);
             return w;
         },
         kDown | kChanged},
        {"a consumed press (0x0C) goes on without an edge",
         [] {
             // 0x0C is kTap and kHeld together. The next update turns it into plain kDown, so no
             // kChanged is reported for a press already dealt with.
             uint32_t w = 0x0C;
             UpdateButtonState(&w, 0.1f, true);
             return w;
         },
         kDown},
        {"a consumed press (0x1C) stays while down",
         [] {
             uint32_t w = 0x1C;
             UpdateButtonState(&w, 0.1f, true);
             return w;
         },
         0x1C},
        {"releasing a consumed press clears the flags",
         [] {
             // A timer value is put in as well, to show that the release clears the flags while a
             // count is under way.
             uint32_t w = 0x1C | (5u << 8);
             UpdateButtonState(&w, 0.1f, false);
             return w;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run() & 0x1F, c.flags);
    }
}

TEST(ButtonState, TimerStopsAtItsLimitAndOtherBitsPass) {
    uint32_t w = 0xE00000E0u;   // bits 5-7 and 29-31
    UpdateButtonState(&w, 0.0f, true);
    // Forty steps of 0.1 s make 4 s, enough to run into the limit.
    for (int i = 0; i < 40; ++i) UpdateButtonState(&w, 0.1f, true);
    EXPECT_EQ(Timer(w), kButtonTimerLimit);
    EXPECT_EQ(w & 0xE00000E0u, 0xE00000E0u);
    EXPECT_EQ(w & 0x1F, kDown | kHeld);
    // Huge and non-finite steps stop at the limit instead of overflowing.
    for (float dt : {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        uint32_t v = 0;
        UpdateButtonState(&v, 0.0f, true);
        UpdateButtonState(&v, dt, true);
        // For a NaN step only the bound is checked, not the exact value; the finite huge step
        // below must land on the limit itself.
        EXPECT_LE(Timer(v), kButtonTimerLimit) << dt;
    }
    uint32_t v = 0;
    UpdateButtonState(&v, 0.0f, true);
    UpdateButtonState(&v, 1e30f, true);
    EXPECT_EQ(Timer(v), kButtonTimerLimit);
}

}  // namespace
