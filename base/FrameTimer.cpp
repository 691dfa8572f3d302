/*
 * Measures seconds between a stored clock total and the clock's current one.
 */
#include "base/FrameTimer.h"

#include "base/GameClock.h"

void FrameTimer::Start(GameClock* clock) {
    clock_ = clock;
    lastStamp_ = clock != nullptr ? clock->GetTotal() : 0;
}

void FrameTimer::Start() { Start(clock_); }

float ElapsedSeconds(const FrameTimer& timer) {
    if (timer.clock_ == nullptr) return 0.0f;
    const uint64_t total = timer.clock_->GetTotal();
    // SetTotal can move a clock back; the unsigned difference would then wrap.
    if (total <= timer.lastStamp_) return 0.0f;
    const uint64_t d = (total - timer.lastStamp_) >> GameClock::GetShift();
    // A clock that moved never yields a zero step.
    if (d == 0) return GameClock::GetSecondsPerTick();
    return static_cast<float>(static_cast<uint32_t>(d)) * GameClock::GetSecondsPerTick();
}
