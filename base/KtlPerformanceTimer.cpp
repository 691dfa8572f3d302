/*
 * Sums raw performance counter ticks into unsigned 64-bit members; nothing here converts them to
 * seconds.
 */
#include "base/KtlPerformanceTimer.h"

#include "base/PerfCounter.h"

KtlPerformanceTimer::~KtlPerformanceTimer() = default;

void KtlPerformanceTimer::Start() { stamp_ = PerfCounterNow(); }

void KtlPerformanceTimer::Accumulate() { accumulated_ += PerfCounterNow() - stamp_; }
