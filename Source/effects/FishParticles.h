// The level's fish: schools that swim under the water surface and the
// stunned fish an explosion near the water scatters.
//
//   ScatterFish(blastPoint, 3, 2.0f);    // three stunned fish within 2 m
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/CreatureType.h"
#include "platform/d3d9/D3DXMath.h"

// Stunned fish around the point: `count` of them within `radius`.
void ScatterFish(const Vector3& centre, int32_t count, float radius);

// The level's fish types ("SetNumFishTypes": the count, clamped to 0..8;
// "SetFishType": a type below the count).
void SetNumFishTypes(int32_t count);
int32_t GetNumFishTypes();
void SetFishType(int32_t index, uint32_t texture, float value);
// Null for an index outside the count.
const CreatureType* GetFishType(int32_t index);

// What ScatterFish was asked, for tests.
struct FishScatterRecord {
    uint32_t calls = 0;
    Vector3 lastCentre{0.0f, 0.0f, 0.0f};
    int32_t lastCount = 0;
    float lastRadius = 0.0f;
};
const FishScatterRecord& GetFishScatterRecord();
// Also the fish types.
void ResetFishScatterRecord();
