// The network subsystem's entry from the game-state machine and the role flags
// the rest of the program reads: network game (pending in the shell, active in
// a mission), host, host-endpoint index, dedicated server, connection type,
// single world, tick phase. An offline game is its own host.
//
//   NetInit();                      // once per process
//   NetLevelLoad(true);             // every level load (false for the shell)
//   NetBeginSession(); ... NetEndSession(); NetShutdown();
//   SetAmHost(false);               // a network game pending, this machine a client
//
// Main thread only.
#pragma once

#include <cstdint>

// Entry points.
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
bool IsNetTickPhase();

// Role flags and derived queries.
// inShell ? netGamePending : netGameActive.
bool IsNetworkGame();
bool IsInShell();
bool IsNetGamePending();
bool IsNetGameActive();
void SetNetGamePending(bool pending);
void SetNetGameActive(bool active);
bool GetAmHost();
void NetSetAmHost(bool host);
// The shell's "ScriptCB_SetAmHost": a network game becomes pending, the host flag takes the argument.
void SetAmHost(bool host);
int GetHostEndpointIndex();
void SetHostEndpointIndex(int index);
// amHost or hostEndpointIndex >= 0: this machine runs the authoritative host side.
bool IsNetParticipant();
// A network game on a machine that is not the host side, or inside the client view.
bool IsMultiplayerClient();
bool IsDedicatedServer();
void SetDedicated(bool dedicated);
void NetSetConnectionType(int type);
int NetGetConnectionType();
bool NetUsesDirectSockets();
bool IsSingleWorldNet();
void SetSingleWorldNet(bool single);
int GetNetMissionLoadCount();
bool IsNetSessionBegun();
// The game-running flag of the tick loops.
bool IsNetGameRunning();
void SetNetGameRunning(bool running);
// The network game's halt flag (off), a client's presentation flag (on) and
// a host's presentation-suppressed flag (off).
bool IsNetGameHalted();
void SetNetGameHalted(bool halted);
bool GetClientPresentation();
void SetClientPresentation(bool on);
bool IsPresentationSuppressed();
void SetPresentationSuppressed(bool suppressed);
// Whether this process presents the world (sounds follow it): always outside
// network games; never while the game is halted; on a client its
// presentation flag; on a host only with two worlds and the presentation not
// suppressed.
bool IsPresentingWorld();

// Command-line settings of the network layer.
// Frame lock (the network's alternative timing mode).
void SetNetFrameLock(bool on);
bool GetNetFrameLock();
void SetNetRawFloatsOption(bool on);
// Ticks per second of a session (default 20); 0 or less is refused.
void SetNetTicksPerSecond(int tps);
int GetNetTicksPerSecond();
float GetNetTickLength();
// Frame pacing is on (network mission loads), for tests.
bool IsNetFramePacingEnabled();
// Test seam: the sleep of frame pacing (null: SleepEx).
void NetSetPacingSleep(void (*sleep)(uint32_t milliseconds));

// The mission chat log "chat%d.txt": open at a mission load, closed at unload.
void NetOpenChatLog();
void NetCloseChatLog();
bool IsNetChatLogOpen();
// Appends "<name>: <text>" (slot 64: "ADMIN") as UTF-8, control characters as spaces.
void LogChatLine(int slot, const char16_t* text);
