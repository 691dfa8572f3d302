// The online friend list against the player slots: which slot a friend plays
// in, and whether a slot's player is a friend (voice routing, the name
// display, the map and the status HUD ask).
//
//   if (IsPlayerOnFriendList(slot)) ...
//
// Main thread only.
#pragma once

// The slot in use whose online id is the friend's; -1 none, 0 for a zero id.
int GetFriendPlayerSlot(unsigned friendIndex);
bool IsPlayerOnFriendList(int slot);
