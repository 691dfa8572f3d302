// The host's control collection: a 32-tick ring of every slot's controls with
// a received mask per tick, late marks for real controls that reached an
// already simulated tick and differ from the guess, the transform history of
// the players' controlled objects (8 ticks) and the late-move rewind. The
// operations the frame loop calls (NetBeginHostTick, NetEndHostTick,
// NetRecordControlledStates, NetReplayLateMoves) are declared in NetTickLoop.h.
//
//   ControlRecord& c = HostControlsFor(t, slot); ...; MarkHostControlsDelivered(t, slot);
//   if (t < GetNetHostTick()) MarkHostControlsLate(t, slot);   // the rewind replays from t
//
// Main thread only; fixed arrays, nothing allocated per tick.
#pragma once

#include <cstdint>

struct ControlRecord;

// Axes 0, first word 0x80000000, second word 0: a player whose controls are not known.
const ControlRecord& NeutralControlRecord();

// The ring entry of (tick mod 32, slot); a scratch record for slots outside 0-63.
ControlRecord& HostControlsFor(uint32_t tick, int slot);
const ControlRecord& GetHostControls(uint32_t tick, int slot);
bool HasHostControls(uint32_t tick, int slot);
void MarkHostControlsDelivered(uint32_t tick, int slot);
void MarkHostControlsLate(uint32_t tick, int slot);
uint64_t GetReceivedInputMask(uint32_t tick);
uint64_t GetLateInputMask(uint32_t tick);
// Every tick from the host tick to upTo - 1 the slot has not delivered repeats
// the tick before (at most 32 ticks), counted as missed controls.
void NetFillMissingInput(int slot, uint32_t upTo);
// The slot missed one of the last three host ticks' controls.
bool HasMissedRecentInput(int slot);
// Every slot of `before` missing from `after` leaves (NetPlayerLeft), then every new one joins.
void NetAnnounceSlotChanges(uint64_t before, uint64_t after);
// This machine is the main host (the host, or an endpoint of kind 0).
bool IsNetMainHost();
// The rewind is running (only replay-list objects simulate).
bool IsNetReplaying();
// Rewinds run and ticks replayed since the last reset.
struct NetRewindCounts {
    uint32_t rewinds;
    uint32_t ticksReplayed;
};
NetRewindCounts GetNetRewindCounts();
// The frame loop's simulation of one tick (controllers and thread schedules), which the rewind reruns.
void SetNetTickSimulation(void (*simulate)(float seconds));
// Rings, masks, history and counters cleared (every level load) / the history streams freed (unload).
void ResetHostTickState();
void FreeHostTickHistory();
