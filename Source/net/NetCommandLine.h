// The command-line options of the network layer: the condition simulator
// (latency, jitter, loss, bandwidth, off), full-precision floats, the separate
// host world, ticks per second, the game port ("gameport N": a host binds
// the first free port from N, a client from N + 1), frame lock, and chat lines said once the
// local player has a unit ("say TEXT", "sayteam TEXT"; "sayplayers N": once
// the session also holds N players; "sayslot N": the lines given after it name
// slot N as their sender in the client's record, which the host must not believe),
// and the state probe's log lines ("netprobe", NetStateProbe.h).
//
//   if (int n = NetOptionArgumentCount(hash)) ApplyNetOption(hash, n == 2 ? next() : "");
#pragma once

#include <cstdint>

// 0: not a network option; 1: an option without argument; 2: one argument.
int NetOptionArgumentCount(uint32_t hash);
// The argument is text, not a number (say, sayteam).
bool NetOptionTakesText(uint32_t hash);
void ApplyNetOption(uint32_t hash, const char* argument);
