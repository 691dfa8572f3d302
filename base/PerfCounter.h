// The performance counter as the clocks read it (QueryPerformanceCounter /
// QueryPerformanceFrequency of the platform layer: 10,000,000 ticks per second).
#pragma once

#include <cstdint>

uint64_t PerfCounterNow();
uint64_t PerfCounterFrequency();
