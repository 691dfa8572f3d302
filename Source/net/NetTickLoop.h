// The host and client tick clocks as the game update drives them each frame:
// client steps, receive and send; host receive, late-move rewind, host ticks
// and send. An offline game runs one host tick per frame whose length is the
// frame time. In a network game the host ticks advance as every player's
// controls arrive or fall overdue; a client steps ahead of its newest host
// state by at most 3 s (the stall rule), asks for the pre-game timing (type
// 16, answered with type 10), hears the host's heartbeat (type 20) and gives
// up with "connectlost" after 15 s of silence; the host drops a player silent
// for 15 s (5 s once leaving).
//
//   NetHostReceive(); NetReplayLateMoves();
//   for (int i = 0; i < GetHostTicksPerFrame() && NetBeginHostTick(); ++i) {
//       float dt = GetNetTickSeconds(); NetRecordControlledStates(); ...; NetEndHostTick(); NetHostReceive();
//   }
//   NetHostSend();
//
// Main thread only.
#pragma once

#include <cstdint>

class GameObject;

// Client clock.
void NetClientStepTicks(int n);
void NetClientReceive();
void NetClientSendUpdate();
bool NetClientPredict();
void SetNetTickFraction(float fraction);
float GetNetTickFraction();
float GetNetSimTime();
uint32_t NetGetLastHostTickHeard();
void NetSetLastHostTickHeard(uint32_t tick);
// The tick of the newest host state applied (the game update's reader).
void NetSetClientStateTick(uint32_t tick);
uint32_t NetGetClientStateTick();
// The stall rule holds the client clock back.
bool IsNetClockStalled();
// A game update or an in-use heartbeat came within the last 3 s.
bool IsNetHostPresent();
// A running game ends with a join error (logged once per level: "session: ended: KEY").
void NetEndSessionWithJoinError(const char* key);
// The frame loop's simulation of one client tick (controllers and the primary schedules).
void SetNetClientSimulation(void (*simulate)(float seconds, bool newTick));
// What the client's re-stepping publishes for the object updates of each step.
// Outside NetClientPredict's steps the four flags read as set.
struct NetClientSteps {
    bool newTick;          // the step was never stepped before
    bool replayTick;       // the step re-runs from host state
    bool lastNewTick;      // a new tick and the frame's final one
    bool lastReplayTick;   // a replay of the tick just before the stepped tick
    float sampleTime;      // (tick + 1) x tick length
    uint32_t segmentEnd;   // the catch-up mark: the end of the current replay segment
    float segmentSeconds;  // the segment's whole ticks x tick length
};
const NetClientSteps& GetNetClientSteps();
// The tick up to which the client world has been stepped at least once.
uint32_t NetGetClientSteppedTick();

// Host ticks.
void NetHostReceive();
void NetHostSend();
int GetHostTicksPerFrame();
bool NetBeginHostTick();
void NetRecordControlledStates();
void NetEndHostTick();
void NetReplayLateMoves();
bool IsNetReplayObject(GameObject* object);
void NetStampPlayerTick(int slot);
void SetNetWaitForLateMoves(bool on);
bool GetNetWaitForLateMoves();
// Ticks the current host step covers (0 or 1).
uint32_t GetNetTicksPerHostStep();
// A host tick begun (the counters below).
void NetCountHostTick();
// Ticks per host step × tick length in a network game, else the frame time.
float GetNetTickSeconds();
// The frame's simulation time, read by GetNetTickSeconds offline.
void NetSetFrameTime(float seconds);
// Clears the clocks, masks and the rings (every level load).
void NetResetTickClocks();

// Counters for tests: host ticks begun, client ticks stepped, since the last level load.
struct NetTickCounts {
    uint32_t hostTicks;
    uint32_t clientTicks;
};
NetTickCounts GetNetTickCounts();
