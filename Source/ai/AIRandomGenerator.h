// The AI's own random generator instance (class choices, spawner frames, ...),
// kept apart from the game's shared generator.
//
//   uint32_t r = GetAIRandomGenerator().NextInt();
#pragma once

#include "base/RandomGenerator.h"

RandomGenerator& GetAIRandomGenerator();
