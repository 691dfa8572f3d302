// Latency and clock utilities of the tick loops. The host condenses each
// client's lag samples (host tick - newest client tick) into one signed
// figure in ticks that travels back in the client's game update; the client
// runs its clock faster or slower for a second whenever the figure leaves a
// tolerance band that narrows as the clock stays stable. Beside them: the
// simulated tick, the keep-alive control encoding, the slot and endpoint
// counts from masks, the secondary endpoint's object clear-out and the
// halving of the transfer counters.
//
//   RecordLatencySample(player, GetNetHostTick() - newestClientTick, newestClientTick);
//   int8 header = GetLatencyEstimate(player) + 128;      // host
//   SetReceivedLatencyEstimate(estimate);                 // client, the update's reader
//   UpdateClientClockRate();                              // client, every frame
//
// Main thread only.
#pragma once

#include <cstdint>

class BitStream;
struct ControlRecord;

// Host settings of the administration commands (off and 0 by default).
void SetDropLagJumps(bool on);
bool GetDropLagJumps();
void SetLagVersion(int version);
int GetLagVersion();

void RecordLatencySample(int player, int32_t lagTicks, uint32_t clientTick);
int32_t GetLatencyEstimate(int player);

// Client clock: the estimate the game update brought (consumed at each
// evaluation), the evaluation, and the reset when the client fell behind.
void SetReceivedLatencyEstimate(int32_t ticks);
// The lag the last game update carried (client).
int32_t GetReceivedLatencyEstimate();
void UpdateClientClockRate();
void ResetClientClock();
// What the tick accumulation reads: the rate factor (1 nominal), the bonus
// seconds and the accumulator reset request (both taken once).
float GetNetClockRate();
float TakeNetClockBonus();
bool TakeNetClockReset();
// Asks the tick accumulation to start again from 0 (a clock jump).
void RequestNetClockReset();
bool IsClientClockStable();
int GetClientClockStabilityCount();

// The tick being simulated: the client prediction step's tick while the
// client world is active, the replayed tick while the host replays late
// moves, else the host tick.
uint32_t GetNetTick();
void SetNetReplayTick(bool replaying, uint32_t tick);

// The four axes in 3 bits each over [-1, 1]; the reader starts from a neutral record.
void WriteKeepAliveControl(BitStream& s, const ControlRecord& control);
void ReadKeepAliveControl(BitStream& s, ControlRecord* control);
void ClearControlFlagBit8(ControlRecord* control);

// Count := highest set bit + 1, at least 1; keepCurrent adds the current highest slot first.
void SetPlayerCountFromMask(uint64_t mask, bool keepCurrent);
void SetHostEndpointCountFromMask(uint32_t mask, bool keepCurrent);

// A secondary host endpoint before it reads the main endpoint's world: every
// net-listed object of kind 1-9, 20 or 21 is deleted (buildings, static
// objects and command vehicles stay).
void ClearEndpointObjects();
// Host, at most every 10 s: a served slot past 1000 sent halves sent and lost.
void UpdatePlayerTransferStats();
// The 10-second schedule back to the start (level load).
void ResetPlayerTransferStatsSchedule();
