// The AI's own random generator instance (class choices, spawner frames,
// chatter delays, ...), kept apart from the game's shared generator.
//
//   uint32_t r = GetAIRandomGenerator().NextInt();
//   float delay = AIRandomRange(0.5f, 1.2f);     // uniform in [0.5, 1.2)
#pragma once

#include "base/RandomGenerator.h"

RandomGenerator& GetAIRandomGenerator();
// Uniform in [a, b) from the AI's generator; a itself, with no draw, when a equals b.
float AIRandomRange(float a, float b);
