// Soldier services other classes call: animation bank names and the local
// player's first-person model.
//
//   int32_t bank = RegisterAnimationBankName("rifle");   // -1 when the table is full
//   ResetFirstPersonModel(0, true);                       // local player 0's first-person model shown
#pragma once

#include <cstdint>

// The bank's index (the same name gives the same index); -1 when the table is full.
int32_t RegisterAnimationBankName(const char* name);
// Shows (true) or hides local player 0's or 1's first-person model.
void ResetFirstPersonModel(int32_t localPlayer, bool shown);
bool IsFirstPersonModelShown(int32_t localPlayer);
void ClearAnimationBankNames();
