#include "base/FrameTimer.h"

#include "base/GameClock.h"

void FrameTimer::Start(GameClock* clock) {
    m_clock = clock;
    m_lastStamp = clock != nullptr ? clock->GetTotal() : 0;
}

void FrameTimer::Start() { Start(m_clock); }

float ElapsedSeconds(const FrameTimer& timer) {
    if (timer.m_clock == nullptr) return 0.0f;
    const uint64_t total = timer.m_clock->GetTotal();
    if (total <= timer.m_lastStamp) return 0.0f;
    const uint64_t d = (total - timer.m_lastStamp) >> GameClock::GetShift();
    if (d == 0) return GameClock::GetSecondsPerTick();
    return static_cast<float>(static_cast<uint32_t>(d)) * GameClock::GetSecondsPerTick();
}
