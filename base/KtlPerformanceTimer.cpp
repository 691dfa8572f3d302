#include "base/KtlPerformanceTimer.h"

#include "base/PerfCounter.h"

KtlPerformanceTimer::~KtlPerformanceTimer() = default;

void KtlPerformanceTimer::Start() { m_stamp = PerfCounterNow(); }

void KtlPerformanceTimer::Accumulate() { m_accumulated += PerfCounterNow() - m_stamp; }
