// A stamp on a GameClock: the seconds a clock moved since the timer was started.
//
//   FrameTimer t;
//   t.Start(&clock);                  // stamp = clock total
//   ...clock advances...
//   float dt = ElapsedSeconds(t);     // 0 while the clock has not moved past the stamp
//   t.Start();                        // restart on the same clock
#pragma once

#include <cstdint>

class GameClock;

class FrameTimer {
public:
    // Takes the clock's current total as the stamp (a null clock: no clock).
    void Start(GameClock* clock);
    // Restamps on the timer's own clock.
    void Start();
    uint64_t GetStamp() const { return lastStamp_; }
    GameClock* GetClock() const { return clock_; }

private:
    friend float ElapsedSeconds(const FrameTimer& timer);
    uint64_t lastStamp_ = 0;
    GameClock* clock_ = nullptr;
};

// Seconds from the stamp to the clock's total, in whole reduced ticks; 0 without a
// clock or when the clock is not past the stamp; less than one reduced tick
// counts as one.
float ElapsedSeconds(const FrameTimer& timer);
