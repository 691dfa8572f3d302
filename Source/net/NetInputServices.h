// The net face of the players' input slots: what the objects a player drives
// ask of the slot the network layer fills (PlayerInput.h holds the slots).
//
//   if (IsPlayerInputModeSet(GetPlayerIndex())) ...   // mouse-style input: full turn rates
//
// Main thread only.
#pragma once

// The player's input mode: the source bits (30-31) of its input slot's control
// word are set (mouse-style input: full turn rates). False outside the slots.
bool IsPlayerInputModeSet(int player);
// Bit `bit` (0-29) of the control word in the player's input slot (the buttons held); false outside the slots.
bool IsPlayerInputBitSet(int player, int bit);
