// The per-player input slots of the network layer: each client step copies
// the local controller's record into the local player's slot; the player
// controller reads its player's slot.
//
//   if (const ControlRecord* in = GetPlayerInput(0)) ... in->axes[1] ...
//   if (IsPlayerInputModeSet(player)) ...   // turns at the full rate
#pragma once

#include <cstdint>

#include "Source/net/NetInputServices.h"

struct ControlRecord;

constexpr int kPlayerInputSlots = 64;

// The slot of a player (0-63), null otherwise.
ControlRecord* GetPlayerInput(int player);
// Copies controller 0's record into the local player's slot (slot 0).
void NetStoreLocalInput();
// Whether player slots 0 and 1 are this machine's two players.
bool NetIsSplitScreenGame();
// Sends a chat line of a local player on a channel (0 all, 1 team); message
// -1 is typed text, 0-7 a quick-chat message (NetChat.h). Outside a network
// game the line is shown at once; the host's own player's line is checked as
// a client's would be.
void NetSendChat(int localPlayer, int channel, int message, const char16_t* text);
