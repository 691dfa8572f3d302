// The host and client tick clocks as the game update drives them each frame:
// client steps, receive and send; host receive, late-move rewind, host ticks
// and send. An offline game runs one host tick per frame whose length is the
// frame time; the networked branches step nothing yet.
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
