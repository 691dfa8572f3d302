// The two random generators of the weapons (spread and ordnance variation).
// The network layer reads their seeds to keep a client's shots in step.
//
//   WeaponRandomGeneratorA().Seed(RandomNext());
//   uint32_t seed = WeaponRandomGeneratorB().GetState();
#pragma once

#include "base/RandomGenerator.h"

RandomGenerator& WeaponRandomGeneratorA();
RandomGenerator& WeaponRandomGeneratorB();
