// Performance counter and the 1/30 s update-rate poll of the frame loop.
//   ReadPerformanceCounter()  64-bit counter value (frequency 10,000,000)
//   SetUpdateRates()          recompute the 1/30 s period from the frequency
//   PollUpdateRates()         run voice chat, network and keyboard updates when the period passed
#pragma once

#include <cstdint>

uint64_t ReadPerformanceCounter();
void SetUpdateRates();
void PollUpdateRates();
