#include "Source/ai/AIRandomGenerator.h"

RandomGenerator& GetAIRandomGenerator() {
    static RandomGenerator s_generator;
    return s_generator;
}

float AIRandomRange(float a, float b) {
    if (a == b) return a;
    return a + (b - a) * GetAIRandomGenerator().NextFloat();
}
