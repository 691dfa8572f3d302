/*
 * Hands out one shared generator, built on first use, and turns its float draws into ranges,
 * integers and counts.
 */
#include "Source/ai/AIRandomGenerator.h"

RandomGenerator& GetAIRandomGenerator() {
    static RandomGenerator s_generator;
    return s_generator;
}

float AIRandomRange(float a, float b) {
    if (a == b) return a;
    return a + (b - a) * GetAIRandomGenerator().NextFloat();
}

int32_t AIRandomInt(int32_t a, int32_t b) {
    if (a >= b) return a;
    const int64_t span = static_cast<int64_t>(b) - a + 1;
    int64_t v = static_cast<int64_t>(static_cast<double>(span) * GetAIRandomGenerator().NextFloat()) + a;
    if (v > b) v = b;   // a float draw just below 1 over a span beyond 2^24
    return static_cast<int32_t>(v);
}

int32_t AIRandomCount(int32_t n) {
    if (n == 1) return 1;
    // Doubled in 64 bits and capped, so a large n cannot overflow; n = 3 draws from 1 to 6.
    const int64_t twice = static_cast<int64_t>(n) * 2;
    return AIRandomInt(1, twice > INT32_MAX ? INT32_MAX : static_cast<int32_t>(twice));
}
