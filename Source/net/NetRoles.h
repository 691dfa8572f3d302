// The role flags of the network subsystem, which the rest of the program
// reads: network game (pending in the shell, active in a mission), host,
// host-endpoint index, dedicated server, connection type, single world, tick
// phase, and the network settings other parts read. An offline game is its own
// host. The network entry points that set them as the shell, a mission load
// and a session go are in NetEntry.h.
//
//   if (IsNetworkGame() && !IsNetParticipant()) ...   // a client of a network game
//   SetAmHost(false);               // a network game pending, this machine a client
//
// Main thread only.
#pragma once

#include <cstdint>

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
// The client side of an active network game (not in the shell): a client machine, or a host inside its client view.
bool NetIsClient();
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

// Network settings (set from the command line, NetEntry.h).
// Frame lock (the network's alternative timing mode).
bool GetNetFrameLock();
// Ticks per second of a session (default 20).
int GetNetTicksPerSecond();
float GetNetTickLength();
