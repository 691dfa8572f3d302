// The level's ambient birds and falling leaves, as the rest of the game asks
// for them: leaves shaken out of foliage by a shot, birds startled from a
// point, the bird kinds a mission script sets and the sounds it assigns. The
// managers behind them (BirdParticleManager.h, LeafParticleManager.h) exist
// from level load to unload; without them every call does nothing.
//
//   AddFallingLeaves(point, push);   // one leaf at the point, pushed along `push`
//   StartBirds(point, 2);            // two birds take off from the point
//   SetNumBirdTypes(1); SetBirdType(0, 1.0f, HashName("tst_bird"));
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/CreatureType.h"
#include "Source/gamesound/SoundRef.h"
#include "platform/d3d9/D3DXMath.h"

void AddFallingLeaves(const Vector3& point, const Vector3& push);
// ScatterBirds(count, point).
void StartBirds(const Vector3& point, int32_t count);

// The level's bird kinds ("SetNumBirdTypes": the count, clamped to 0..3;
// "SetBirdType": a kind below the count) and the flocks' lowest height
// (-1025 after every level load: unset below -1024).
void SetNumBirdTypes(int32_t count);
int32_t GetNumBirdTypes();
void SetBirdType(int32_t index, float size, uint32_t texture);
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

// Active birds and leaves (0 without their manager).
int CountActiveBirds();
int CountActiveLeaves();
