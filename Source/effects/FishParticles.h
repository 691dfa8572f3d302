// The level's ambient fish as the rest of the game asks for them: stunned
// fish an explosion near the water throws up, and the fish kinds a mission
// script sets. The manager behind them (FishParticleManager.h) exists from
// level load to unload; without it every call does nothing.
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

// The level's fish kinds ("SetNumFishTypes": the count, clamped to 0..3;
// "SetFishType": a kind below the count).
void SetNumFishTypes(int32_t count);
int32_t GetNumFishTypes();
void SetFishType(int32_t index, float size, uint32_t texture);
// Null for an index outside the count.
const CreatureType* GetFishType(int32_t index);

// Active fish (0 without the manager).
int CountActiveFish();
