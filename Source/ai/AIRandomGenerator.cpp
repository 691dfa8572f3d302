#include "Source/ai/AIRandomGenerator.h"

RandomGenerator& GetAIRandomGenerator() {
    static RandomGenerator s_generator;
    return s_generator;
}
