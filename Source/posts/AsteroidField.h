// The asteroid spawners the mission script calls ("FillAsteroidRegion",
// "FillAsteroidPath"): `count` objects of any entity class scattered inside
// a region or round a path (within `radius` of its curve), each flying along
// a direction drawn per axis between the two corners given, from the AI's
// random generator. Nothing on a multiplayer client, for an unknown region
// or path, a count of 0 or less, a plane region or a path of fewer than two
// nodes. The numbers are the script's, checked finite by the caller.
//
//   const float box[6] = {-1, 0, -1, 1, 0, 1};                  // direction minimum, maximum
//   SpawnAsteroidsInRegion(cls, HashName("tst_belt"), 40, box);
//   const float lane[7] = {12, -1, 0, -1, 1, 0, 1};             // count, then the two corners
//   SpawnAsteroidsAlongPath(cls, 2.0f, HashName("tst_lane"), lane);   // 2: the radius
//
// Main thread only.
#pragma once

#include <cstdint>

class EntityClass;

void SpawnAsteroidsInRegion(EntityClass* cls, uint32_t regionName, int32_t count, const float numbers[6]);
void SpawnAsteroidsAlongPath(EntityClass* cls, float radius, uint32_t pathName, const float numbers[7]);
