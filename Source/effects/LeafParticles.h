// The level's falling leaves and birds: bursts of leaves shaken out of
// foliage (a shot through a tree) and birds that start from a point.
//
//   AddFallingLeaves(point, drift);   // one burst drifting along `drift`
//   StartBirds(point, 2);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/CreatureType.h"
#include "Source/gamesound/SoundRef.h"
#include "platform/d3d9/D3DXMath.h"

void AddFallingLeaves(const Vector3& point, const Vector3& drift);
void StartBirds(const Vector3& point, int32_t count);

// The level's bird types ("SetNumBirdTypes": the count, clamped to 0..8;
// "SetBirdType": a type below the count) and the flocks' lowest height.
void SetNumBirdTypes(int32_t count);
int32_t GetNumBirdTypes();
void SetBirdType(int32_t index, uint32_t texture, float value);
// Null for an index outside the count.
const CreatureType* GetBirdType(int32_t index);
void SetBirdFlockMinHeight(float height);
float GetBirdFlockMinHeight();

// The sounds a mission script assigns ("SetSoundEffect"): the birds'
// take-off and loop sounds and the sound of every spawned leaf; dropped with
// the level's heaps.
void SetBirdTakeOffSound(const char* name);
void SetBirdLoopSound(const char* name);
void SetLeafSpawnSound(const char* name);
const SoundRef& GetBirdTakeOffSound();
const SoundRef& GetBirdLoopSound();
const SoundRef& GetLeafSpawnSound();

// What was asked, for tests.
struct LeafBirdRecord {
    uint32_t leafBursts = 0;
    uint32_t birds = 0;
    Vector3 lastPoint{0.0f, 0.0f, 0.0f};
};
const LeafBirdRecord& GetLeafBirdRecord();
// Also the bird types and the flock height.
void ResetLeafBirdRecord();
