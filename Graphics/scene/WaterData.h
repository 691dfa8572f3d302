// The level's water: one horizontal sheet at height W (plus a gentle bob)
// over the wet cells of a coarse square grid. The terrain chunk's "WATR"
// child gives the grid, the wet-cell map (two cells per byte) and W.
//
//   ResetWater();                          // level load
//   ReadWaterChunk(watr);                  // from the terrain reader
//   float h; if (GetWaterHeightAt(p, &h)) ...   // water under p (its y ignored)
//   float f = WaterRayFraction(o, dir, len, &n);  // 2.0: no hit
//   UpdateWaterWaves(time);                // the water object, every frame
//   FreeWater();                           // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class FileChunk;

bool ReadWaterChunk(FileChunk& chunk);
void ResetWater();
void FreeWater();

bool HasWater();
// The nibble of the cell is not 0 (false outside the grid or without water).
bool IsWaterCell(uint32_t cx, uint32_t cz);
// False when the level has no wet-cell map or the cell under (x, z), clamped
// into the grid, is dry; otherwise writes W plus the bob.
bool GetWaterHeightAt(const Vector3& position, float* outHeight);
// As GetWaterHeightAt; on success also writes the normalised flow direction.
bool GetWaterHeightAndFlow(const Vector3& position, float* outHeight, Vector3* outFlow);
// Ray against the surface from above: the fraction of the length to the
// crossing, with the normal (0, 1, 0) when asked; 2.0 when the ray starts
// below the surface, runs away from it, misses within the length or crosses
// over a dry cell.
float WaterRayFraction(const Vector3& origin, const Vector3& direction, float length, Vector3* outNormal);
// Recomputes the bob from the water time `time` (seconds): 0.06 sin(2 pi 0.3 t)
// with waves on, else 0.
void UpdateWaterWaves(float time);
// A still splash ring on the surface for `duration` seconds (at most 100
// pending; ignored over dry cells). Game code calls it where things enter or
// wade through the water.
void AddWaterSplash(const Vector3& position, float duration, float size);
// What was asked of the splash table, for tests.
struct WaterSplashRequests {
    uint32_t count = 0;
    Vector3 lastPosition{0.0f, 0.0f, 0.0f};
    float lastDuration = 0.0f;
    float lastSize = 0.0f;
};
const WaterSplashRequests& GetWaterSplashRequests();
void ResetWaterSplashRequests();
void SetWaterWaves(bool on);
float GetWaterLevel();
float GetWaterBob();
