// 64-bit tick clock with a scale factor; frame steps are measured on it.
//
//   GameClock clock;                  // total 0, scale 1.0
//   clock.Advance(counterTicks);      // performance-counter ticks (times the scale)
//   clock.AdvanceSeconds(1.0f / 30);  // or seconds
//   FrameTimer t; t.Start(&clock);    // see base/FrameTimer.h for the seconds between stamps
//
// Process-wide constants come from the performance-counter frequency (set by
// the first clock constructed): the reduced frequency is the frequency halved
// until it is at most 12000 ticks per second (10 MHz: 9765 after 10 halvings,
// 162 reduced ticks per 1/60 s). A paused clock ignores Advance and AdvanceSeconds.
#pragma once

#include <cstdint>

class GameClock {
public:
    GameClock();

    void SetScale(float scale);
    float GetScale() const { return scale_; }
    // Adds counter ticks; with a scale other than 1.0 the ticks are scaled first
    // (single precision, rounded toward zero). A negative product adds nothing.
    void Advance(uint64_t ticks);
    // Adds seconds x scale worth of ticks (rounded toward zero; negative adds nothing).
    void AdvanceSeconds(float seconds);
    uint64_t GetTotal() const { return total_; }
    void SetTotal(uint64_t total) { total_ = total; }
    // Reduced ticks per 1/60 s x scale, shifted back to counter ticks.
    uint64_t GetScaledTicksPer60th() const { return scaledTicksPer60th_; }

    void SetPaused(bool paused) { paused_ = paused; }
    bool IsPaused() const { return paused_; }

    // Process-wide constants. SetCounterFrequency recomputes them for another
    // frequency (a frequency of 0 counts as 1).
    static void SetCounterFrequency(uint64_t frequency);
    static uint64_t GetReducedFrequency();
    static uint32_t GetShift();
    static uint64_t GetReducedTicksPer60th();
    static float GetSecondsPerTick();

private:
    uint64_t total_ = 0;
    uint64_t scaledTicksPer60th_ = 0;
    float scale_ = 1.0f;
    bool paused_ = false;
};

// Recomputes the ticks per 1/60 s and the seconds per tick from the reduced frequency.
void ComputeTimerConstants();

static_assert(sizeof(GameClock) == 24, "total, scaled ticks per 1/60 s, scale");
