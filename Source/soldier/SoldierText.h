// Bounded, locale-independent readers of soldier class property texts.
//
//   float v[3] = {};
//   int n = ReadSoldierFloats("1 2.5 x", v, 3);   // 2: v = {1, 2.5, 0}
#pragma once

#include <cstdint>

// Up to `count` blank-separated numbers from the start; how many were read
// (reading stops at the first word that is not a number).
int ReadSoldierFloats(const char* text, float* out, int count);
// One whole number from the start (leading blanks skipped); false when none.
bool ReadSoldierInt(const char* text, int32_t* out);
// The leading decimal digits as a number (0 when none), clamped to 32 bits.
int32_t ReadLeadingDigits(const char* text);
// Copies the first blank-separated word (at most `size` - 1 characters);
// yields the text after it, or null when there is no word.
const char* ReadSoldierWord(const char* text, char* out, int size);
