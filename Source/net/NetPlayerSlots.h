// Player slots arriving and leaving on a machine, the host's drop of a
// player, the session's tick rate and a client's start tick, the recovery of
// tick-history packets when the pools run dry, and the small accessors the
// session flow and the administration reach the slot records through.
//
//   NetSetTickRate(30, 1);        // 30 ticks per second, catch-up limit 20
//   NetPlayerJoined(slot);        // host: team, tables, joined message, events
//   NetPlayerLeft(slot);          // every machine
//
// Slot arguments outside 0-63 are ignored (queries give 0, -1 or null).
// Main thread only.
#pragma once

#include <cstdint>

void NetPlayerJoined(int slot);
void NetPlayerLeft(int slot);
// Clears the slot's bit in the host's connected mask and resets its peer; the same for its companion.
void DropNetPlayer(int slot);

// Slots 0-63 the player's word, 64-66 the host endpoint's; the bits 0x3100ac00 are always set.
constexpr uint32_t kPeerStatusBits = 0x3100ac00u;
void SetPeerStatusWord(int slot, uint32_t value);
uint32_t GetPeerStatusWord(int slot);

int32_t* GetAssignedEndpointRef(int slot);
int32_t* GetEndpointChoiceRef(int slot);
// The primary becomes the slot's primary; a primary without a companion takes the slot as its companion.
void SetPrimarySlot(int slot, int primary);
uint8_t* GetEndpointStateRef(int endpoint);
int* GetHostEndpointIndexRef();
void SetPlayerSessionBytes(int slot, uint8_t a, uint8_t b);
uint32_t GetPlayerJoinTick(int slot);

// A host endpoint's slot words: the player assigned to it, its owning player
// and a third slot (-1 none), its reference tick and time and a counter.
struct HostEndpointSlots {
    uint8_t state = 0;
    uint32_t statusWord = kPeerStatusBits;
    int32_t assignedPlayer = -1;
    int32_t owner = -1;
    int32_t thirdSlot = -1;
    uint32_t referenceTick = 0;
    float referenceTime = 0.0f;
    int32_t counter = 0;
};
HostEndpointSlots* GetHostEndpointSlots(int endpoint);
void ResetHostEndpointSlots();

// A client's clock start (0 ignored): the tick clock, the predicted and the
// remote tick become the tick, the last tick sent one less.
void NetSetStartTick(uint32_t tick);
struct NetClientStartTicks {
    uint32_t predicted = 0;
    uint32_t remote = 0;
    uint32_t lastSent = 0;
    uint32_t counter = 0;
    float timeMark = 0.0f;
};
const NetClientStartTicks& GetNetClientStartTicks();

// Ticks per second := numerator / divisor, at least 1 (divisor 0 counts as
// 1); tick length 1 / tps; catch-up limit 2 tps / 3.
void NetSetTickRate(int numerator, int divisor);
int GetNetCatchUpLimit();

// True outside a network game and on the host; a client once the host has been silent 3 s.
bool IsHostContactLost();
// Pools dry: the oldest of the last three host ticks whose history still holds
// packets frees them and becomes the reset barrier of every slot below it.
void NetReclaimHistoryPackets();
