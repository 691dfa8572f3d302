// The sound library's random state: one generator, seeded at program start
// from one draw of the game's generator, for every random pitch, gain, pick
// and delay of the library.
//
//   float r = Snd::SoundRandomFloat();    // [0, 1)
#pragma once

#include <cstdint>

namespace Snd {

float SoundRandomFloat();
// Tests: the state from a seed (seed XOR 0xC71C2830).
void SeedSoundRandom(uint32_t seed);

}  // namespace Snd
