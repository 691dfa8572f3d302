// The level's falling leaves and birds: bursts of leaves shaken out of
// foliage (a shot through a tree) and birds that start from a point.
//
//   AddFallingLeaves(point, drift);   // one burst drifting along `drift`
//   StartBirds(point, 2);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

void AddFallingLeaves(const Vector3& point, const Vector3& drift);
void StartBirds(const Vector3& point, int32_t count);

// What was asked, for tests.
struct LeafBirdRecord {
    uint32_t leafBursts = 0;
    uint32_t birds = 0;
    Vector3 lastPoint{0.0f, 0.0f, 0.0f};
};
const LeafBirdRecord& GetLeafBirdRecord();
void ResetLeafBirdRecord();
