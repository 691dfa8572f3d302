/*
 * Holds two separate generators, each built on its first call and kept.
 */
#include "Source/weapons/WeaponRandomGenerators.h"

RandomGenerator& WeaponRandomGeneratorA() {
    static RandomGenerator s_generator;
    return s_generator;
}

RandomGenerator& WeaponRandomGeneratorB() {
    static RandomGenerator s_generator;
    return s_generator;
}
