// Stand-in for the asteroid fields until they are built: a request is recorded, no asteroid is made.
#include "Source/world/AsteroidField.h"

namespace {
AsteroidRequest s_request;
}

void SpawnAsteroidsInRegion(EntityClass* cls, uint32_t regionName, int32_t count, const float numbers[6]) {
    ++s_request.calls;
    s_request.cls = cls;
    s_request.name = regionName;
    s_request.count = count;
    for (int i = 0; i < 6; ++i) s_request.numbers[i] = numbers[i];
}

void SpawnAsteroidsAlongPath(EntityClass* cls, float number, uint32_t pathName, const float numbers[7]) {
    ++s_request.calls;
    s_request.cls = cls;
    s_request.name = pathName;
    s_request.count = 0;
    s_request.numbers[0] = number;
    for (int i = 0; i < 7; ++i) s_request.numbers[i + 1] = numbers[i];
}

const AsteroidRequest& GetAsteroidRequest() { return s_request; }
void ResetAsteroidRequests() { s_request = AsteroidRequest(); }
