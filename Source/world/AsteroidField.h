// Asteroids a mission script scatters in a region or along a path (space
// missions). The numbers are the script's: sizes, speeds and spreads of the
// field, checked finite by the caller.
//
//   SpawnAsteroidsInRegion(cls, HashName("tst_belt"), 40, numbers);      // six numbers
//   SpawnAsteroidsAlongPath(cls, 2.0f, HashName("tst_lane"), numbers);   // seven numbers
//
// Main thread only.
#pragma once

#include <cstdint>

class EntityClass;

void SpawnAsteroidsInRegion(EntityClass* cls, uint32_t regionName, int32_t count, const float numbers[6]);
void SpawnAsteroidsAlongPath(EntityClass* cls, float number, uint32_t pathName, const float numbers[7]);

// What was asked last, for tests.
struct AsteroidRequest {
    uint32_t calls = 0;
    EntityClass* cls = nullptr;
    uint32_t name = 0;
    int32_t count = 0;
    float numbers[8] = {};
};
const AsteroidRequest& GetAsteroidRequest();
void ResetAsteroidRequests();
