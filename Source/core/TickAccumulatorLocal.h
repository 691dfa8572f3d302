// The client-tick split of a frame: how many fixed ticks the accumulated
// simulation time pays for, and the interpolation fraction left over.
//
//   float acc = 0.96f * L;
//   ClientTicks t = TickAccumulator::TakeClientTicks(&acc, L, false);   // 1 tick, acc -0.04 L, fraction 0.01
//
// A networked client takes a tick once the accumulator reaches the threshold
// (0.95 L, or 0.85 L in the alternative timing mode), at most 64 per frame;
// the accumulator may go negative and keeps what is left. A dedicated server
// takes whole ticks only. A tick length that is not positive takes no tick.
#pragma once

#include <cstdint>

struct ClientTicks {
    int ticks;
    float fraction;   // (L - T + accumulator) / L after the ticks
};

class TickAccumulator {
public:
    static constexpr int kMaxClientTicks = 64;
    static constexpr int kMaxHostTicks = 4;
    static constexpr float kThreshold = 0.95f;
    static constexpr float kAlternativeThreshold = 0.85f;

    static ClientTicks TakeClientTicks(float* accumulator, float tickLength, bool alternativeTiming);
    // Whole ticks of a dedicated server.
    static int TakeDedicatedTicks(float* accumulator, float tickLength);
};
