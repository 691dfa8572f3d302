/*
 * Turns accumulated frame time into whole ticks by repeated subtraction: the client path starts a
 * tick slightly early and may leave the accumulator negative, while the dedicated path waits for a
 * full tick length.
 */
#include "Source/core/TickAccumulatorLocal.h"

#include <cmath>

ClientTicks TickAccumulator::TakeClientTicks(float* accumulator, float tickLength, bool alternativeTiming) {
    ClientTicks result = {0, 0.0f};
    if (!(tickLength > 0.0f) || !std::isfinite(*accumulator)) return result;
    const float threshold = (alternativeTiming ? kAlternativeThreshold : kThreshold) * tickLength;
    while (*accumulator >= threshold && result.ticks < kMaxClientTicks) {
        *accumulator -= tickLength;
        ++result.ticks;
    }
    // With L = 1, T = 0.95 and 0.5 left over, this gives 1 - 0.95 + 0.5 = 0.55.
    result.fraction = (tickLength - threshold + *accumulator) / tickLength;
    return result;
}

int TickAccumulator::TakeDedicatedTicks(float* accumulator, float tickLength) {
    if (!(tickLength > 0.0f) || !std::isfinite(*accumulator)) return 0;
    int ticks = 0;
    while (*accumulator >= tickLength) {
        const float before = *accumulator;
        *accumulator -= tickLength;
        if (*accumulator == before) break;   // too large to count down
        ++ticks;
    }
    return ticks;
}
