/*
 * Keeps a scaled tick total per clock and derives shared tick constants from the counter
 * frequency. The constants are computed on first need; the constructor ensures them, so SetScale
 * and AdvanceSeconds read them directly. Totals count full counter ticks, while the constants
 * count reduced ones, and the shift converts between the two.
 */
#include "base/GameClock.h"

#include "base/PerfCounter.h"

namespace {

struct TimerConstants {
    bool set = false;
    uint64_t reducedFrequency = 1;
    uint32_t shift = 0;
    uint64_t ticksPer60th = 0;
    float secondsPerTick = 1.0f;
};

constinit TimerConstants s_constants;

constexpr uint64_t kMaxReducedFrequency = 12000;

void EnsureConstants() {
    if (!s_constants.set) GameClock::SetCounterFrequency(PerfCounterFrequency());
}

// Float to ticks, rounded toward zero; negative and NaN give 0, huge values saturate.
uint64_t FloatToTicks(float value) {
    // Written as a negated comparison so that NaN also lands here.
    if (!(value > 0.0f)) return 0;
    if (value >= 18446744073709551616.0f) return UINT64_MAX;
    return static_cast<uint64_t>(value);
}

}  // namespace

void ComputeTimerConstants() {
    s_constants.ticksPer60th = s_constants.reducedFrequency / 60;
    s_constants.secondsPerTick = 1.0f / static_cast<float>(s_constants.reducedFrequency);
}

void GameClock::SetCounterFrequency(uint64_t frequency) {
    uint64_t reduced = frequency == 0 ? 1 : frequency;
    uint32_t shift = 0;
    // A 24 MHz counter is halved 11 times to 11718, which gives 195 ticks per 1/60 s.
    while (reduced > kMaxReducedFrequency) {
        reduced >>= 1;
        ++shift;
    }
    s_constants.reducedFrequency = reduced;
    s_constants.shift = shift;
    s_constants.set = true;
    ComputeTimerConstants();
}

uint64_t GameClock::GetReducedFrequency() { EnsureConstants(); return s_constants.reducedFrequency; }
uint32_t GameClock::GetShift() { EnsureConstants(); return s_constants.shift; }
uint64_t GameClock::GetReducedTicksPer60th() { EnsureConstants(); return s_constants.ticksPer60th; }
float GameClock::GetSecondsPerTick() { EnsureConstants(); return s_constants.secondsPerTick; }

GameClock::GameClock() {
    EnsureConstants();
    SetScale(1.0f);
}

void GameClock::SetScale(float scale) {
    scale_ = scale;
    const float ticks = static_cast<float>(s_constants.ticksPer60th) * scale;
    // At 10 MHz and scale 0.5, 162 becomes 81, shifted by 10 to 82944 counter ticks.
    scaledTicksPer60th_ = FloatToTicks(ticks) << s_constants.shift;
}

void GameClock::Advance(uint64_t ticks) {
    if (paused_) return;
    // Scale 1.0 skips the float conversion, which would round large tick counts.
    if (scale_ != 1.0f) ticks = FloatToTicks(static_cast<float>(ticks) * scale_);
    total_ += ticks;
}

void GameClock::AdvanceSeconds(float seconds) {
    if (paused_) return;
    // Uses the reduced frequency shifted back (9999360 at 10 MHz), so one second added measures as
    // 9765 reduced ticks, exactly one second.
    const float perSecond = static_cast<float>(s_constants.reducedFrequency << s_constants.shift);
    total_ += FloatToTicks(perSecond * scale_ * seconds);
}
