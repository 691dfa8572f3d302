// The button state word of every fire, jump or action button, advanced once
// per update: bit 0 down, 1 changed, 2 tap (last press <= 0.3 s), 3 held,
// 4 double tap (pressed again within 0.25 s of a tap), bits 8-28 the time
// since the last press or release in 1/1966080 s (stops at 0x1F0000); bits
// 5-7 and 29-31 are left as they are. Flag bits 0x0C or 0x1C mark a press a
// consumer has used: the press goes on without a new edge and its release
// clears the flags.
//
//   UpdateButtonState(&word, dt, recordBit);
//   if (ButtonPressed(word)) ...   // pressed this update
#pragma once

#include <cstdint>

constexpr uint32_t kButtonTimerUnitsPerSecond = 1966080;
constexpr uint32_t kButtonTimerLimit = 0x1F0000;

void UpdateButtonState(uint32_t* word, float dt, bool down);
// Bit 0: the button is down.
inline bool ButtonDown(uint32_t word) { return (word & 1u) != 0; }
// Bits 0 and 1: pressed in this update.
inline bool ButtonPressed(uint32_t word) { return (word & 3u) == 3u; }
