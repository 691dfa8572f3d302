// The network subsystem's entry points from the game-state machine: start-up,
// every level load, the session around a mission, the periodic step, frame
// pacing, the shell's network screens and the tick phase; and the network's
// command-line settings. They set the role flags of NetRoles.h.
//
//   NetInit();                      // once per process
//   NetLevelLoad(true);             // every level load (false for the shell)
//   NetBeginSession(); ... NetEndSession(); NetShutdown();
//
// Main thread only.
#pragma once

#include <cstdint>

void NetInit();
void NetLevelLoad(bool missionLoad);
void NetShutdown();
void NetBeginSession();
void NetEndSession();
void NetFinishLoad();
void NetFinishLoadSchedules();
void NetPeriodicStep();
void NetFramePacing();
void NetEnableFramePacing();
void NetOpenShell(int kind);
void NetCloseShell(int kind);
void NetEnterTickPhase();
void NetLeaveTickPhase();

// The world extents of position quantisation, computed at mission-load finish
// from the level bounds: horizontal max(|min x|, |min z|, max x, max z),
// vertical max(500, the height setting, |min y|, max y).
float GetNetHorizontalExtent();
float GetNetVerticalExtent();

// Command-line settings of the network layer (read through NetRoles.h).
// Frame lock (the network's alternative timing mode).
void SetNetFrameLock(bool on);
void SetNetRawFloatsOption(bool on);
// The near-objects debug display's mode from the command line (0 off, 1, 2).
void SetNetNearObjectsMode(int mode);
int GetNetNearObjectsMode();
// Frame pacing is on (network mission loads), for tests.
bool IsNetFramePacingEnabled();
// Test seam: the sleep of frame pacing (null: SleepEx).
void NetSetPacingSleep(void (*sleep)(uint32_t milliseconds));
