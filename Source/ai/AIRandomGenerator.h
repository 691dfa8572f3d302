// The AI's own random generator instance (class choices, spawner frames,
// chatter delays, every AI decision), kept apart from the game's shared
// generator, and the draws the AI makes on it (one draw = one NextFloat).
//
//   float delay = AIRandomRange(0.5f, 1.2f);     // uniform in [0.5, 1.2)
//   int32_t i = AIRandomInt(0, 100);             // each of 0..100 equally
#pragma once

#include <cstdint>

#include "base/RandomGenerator.h"

RandomGenerator& GetAIRandomGenerator();
// Uniform in [a, b) from the AI's generator; a itself, with no draw, when a equals b.
float AIRandomRange(float a, float b);
// Each integer of [a, b] equally (computed in 64 bits, so any int32 range works); a, with no draw, when a >= b.
int32_t AIRandomInt(int32_t a, int32_t b);
// 1 for n = 1 (no draw), else AIRandomInt (1, 2n).
int32_t AIRandomCount(int32_t n);
