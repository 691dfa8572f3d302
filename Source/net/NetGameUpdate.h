// The per-client game update (message type 12): the host writes one for each
// client it serves, once the client is due; a client reads only the newest
// update of a frame and only when its tick is newer than every update it
// applied. Check values between the sections keep the reader aligned with the
// writer's section count.
//
//   NetHostSendClientUpdates();            // host, once a frame from NetHostSend
//   BitStream s;                           // client, from NetClientReceive
//   if (NetReceiveMessage(s, kNetGameUpdateType)) ReadGameUpdateMessage(s);
//
// The header carries the host tick (an 11-bit tick code; 32 bits in a world
// state between host endpoints), the connected mask, the roster, the
// quiet, leaving and booted bits, the client's lag figures and the object
// table ids; the sections follow in a fixed order. The host picks at most
// player count / 2 destinations a frame, each paced by its round trips, then
// heartbeats (type 20) the players not yet in the game.
//
// Main thread only: the writer and reader keep process-wide counters.
#pragma once

#include <cstdint>

#include "Source/net/BitStream.h"

constexpr int kNetGameUpdateType = 12;

// Host: one update for every client slot that is due.
void NetHostSendClientUpdates();
// Host: builds the update for a slot and sends it.
void NetSendClientGameUpdate(int slot);
// The body for the destination slot (GetNetDestinationPlayer).
void WriteGameUpdate(BitStream& stream);
// False when the update is not newer than the last one applied (nothing read
// past its tick); in host-link mode also when its 32-bit tick is cut short or
// its objects cannot be followed to their end (what follows would be misread).
bool ReadGameUpdate(BitStream& stream);
// Client: rewinds, reads the body and frees the packets.
bool ReadGameUpdateMessage(BitStream& stream);
// The leading tick of an update (rewinds first); -1 for a stream too short for it.
int32_t PeekGameUpdateTick(BitStream& stream);
int GetNetDestinationPlayer();
// The slot the next update is written for (-1: the world part of a host-link update).
void SetNetDestinationPlayer(int slot);

// Check values: the counter n in (n mod 32) + 1 bits, then n += 1. Inline: a vehicle's update has three.
namespace net_checks {
inline uint32_t writeCount = 0;
inline uint32_t readCount = 0;
}  // namespace net_checks
inline void ResetNetCheckCounter() { net_checks::writeCount = 0; }
inline void WriteNetCheckValue(BitStream& stream) {
    const uint32_t n = net_checks::writeCount++;
    stream.WriteBits(n, static_cast<int>(n % 32u) + 1);
}
inline void ResetNetCheckCounterReader() { net_checks::readCount = 0; }
inline void ReadNetCheckValue(BitStream& stream) {
    const uint32_t n = net_checks::readCount++;
    stream.ReadBits(static_cast<int>(n % 32u) + 1);
}

// Updates this machine applied since the program started.
uint32_t GetNetGameUpdatesRead();
// The client's local tick less the tick of the last update applied.
int32_t GetNetClientLead();
// The writer's destination has not been heard for 0.5 s (the fire events send nothing then).
bool IsNetUpdateQuiet();
// The host has seen this client leave, or booted it: the client is to leave now.
bool IsNetLeaveNow();
void SetNetLeaveNow();
// The host-quit and leave-now flags back to none (level load).
void ResetGameUpdateState();
