#include "base/RandomGenerator.h"

#include <cmath>

constinit RandomGenerator g_GameRandom(0x2545F491u);

namespace {

float s_cachedGaussian = 0.0f;
bool s_hasCachedGaussian = false;

struct GaussianSeeder {
    RandomGenerator generator;
    GaussianSeeder() { generator.Seed(RandomNext()); }
};
GaussianSeeder s_gaussian __attribute__((init_priority(101)));

}  // namespace

RandomGenerator& GetGaussianGenerator() { return s_gaussian.generator; }

void RandomGenerator::ClearGaussianCache() { s_hasCachedGaussian = false; }

float RandomGenerator::Gaussian() {
    if (s_hasCachedGaussian) {
        s_hasCachedGaussian = false;
        return s_cachedGaussian;
    }
    float u, v, r;
    do {
        u = 2.0f * NextFloat() - 1.0f;
        v = 2.0f * NextFloat() - 1.0f;
        r = u * u + v * v;
    } while (!(r < 1.0f) || r == 0.0f);
    const float k = std::sqrt(-2.0f * std::log(r) / r);
    s_cachedGaussian = k * u;
    s_hasCachedGaussian = true;
    return k * v;
}
