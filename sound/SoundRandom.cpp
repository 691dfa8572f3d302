#include "sound/SoundRandom.h"

#include "base/RandomGenerator.h"

namespace Snd {
namespace {

struct SoundRandomSeeder {
    RandomGenerator generator;
    SoundRandomSeeder() { generator.Seed(RandomNext()); }
};
// After the game generator's own seeded users (priority 101).
SoundRandomSeeder s_random __attribute__((init_priority(102)));

}  // namespace

float SoundRandomFloat() { return s_random.generator.NextFloat(); }
void SeedSoundRandom(uint32_t seed) { s_random.generator.Seed(seed); }

}  // namespace Snd
