// The level's fish: schools that swim under the water surface and the
// stunned fish an explosion near the water scatters.
//
//   ScatterFish(blastPoint, 3, 2.0f);    // three stunned fish within 2 m
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

// Stunned fish around the point: `count` of them within `radius`.
void ScatterFish(const Vector3& centre, int32_t count, float radius);

// What ScatterFish was asked, for tests.
struct FishScatterRecord {
    uint32_t calls = 0;
    Vector3 lastCentre{0.0f, 0.0f, 0.0f};
    int32_t lastCount = 0;
    float lastRadius = 0.0f;
};
const FishScatterRecord& GetFishScatterRecord();
void ResetFishScatterRecord();
