// The level's water: one horizontal sheet at height W (plus a gentle bob)
// over the wet cells of a coarse square grid. The terrain chunk's "WATR"
// child gives the grid, the wet-cell map (two cells per byte), W and the
// pre-built surface patches of the cells marked for one; the water effect's
// "effect" record gives the settings. When both have arrived the water is
// finished once: its renderables go live and its drawing resources are made.
//
//   ResetWater();                          // level load, before either reader
//   ReadWaterChunk(watr);                  // from the terrain reader
//   SetWaterProperty(scope);               // from the water effect
//   float h; if (GetWaterHeightAt(p, &h)) ...   // water under p (its y ignored)
//   float f = WaterRayFraction(o, dir, len, &n);  // 2.0: no hit
//   UpdateWaterWaves(time);                // the water object, every frame
//   AddWaterSplash(p, 2.0f, 0.25f);        // a ring on the surface
//   FreeWater();                           // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/Fft.h"
#include "platform/d3d9/D3DXMath.h"

class ChunkCursor;
class FileChunk;
class pcRedPrimitive;
struct PropertyRecord;

bool ReadWaterChunk(FileChunk& chunk);
// Every property record of the scope by its key hash; keys this module does
// not hold go to the water rendering settings.
void SetWaterProperty(ChunkCursor& scope);
// One record (the body of SetWaterProperty): false for a record it refused.
bool SetWaterPropertyRecord(const PropertyRecord& record);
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
// Mode 1: no bob, the ocean advanced to `time`. Otherwise the bob from
// `time` (seconds): 0.06 sin(2 pi 0.3 t) with waves on (0 in mode 2), and
// the wave band reset to 0 .. 1.
void UpdateWaterWaves(float time);

// Splashes: rings on the surface drawn by the water renderer. At most 100
// pending, only in mode 0 and over wet cells; each lives `duration` seconds
// of water time.
constexpr int kMaxWaterSplashes = 100;
void AddWaterSplash(const Vector3& position, float duration, float size);
// A ring that moves with the velocity (placed 0.03 s ahead); none for a zero velocity.
void AddMovingWaterSplash(const Vector3& position, const Vector3& velocity, float duration, float size);
// Once per drawn frame: splashes not counted fresh again, or past their end, go.
void ExpireWaterSplashes();
struct WaterSplash {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 velocity{0.0f, 0.0f, 0.0f};
    float end = 0.0f;
    float start = 0.0f;
    float size = 0.0f;
    uint8_t kind = 0;    // 0 still, 1 moving
    uint8_t fresh = 0;   // 1 when added; the renderer counts it up near the camera
};
int GetWaterSplashCount();
WaterSplash* GetWaterSplashes();
// What was asked of the splash table (kept or not), for tests.
struct WaterSplashRequests {
    uint32_t count = 0;
    Vector3 lastPosition{0.0f, 0.0f, 0.0f};
    float lastDuration = 0.0f;
    float lastSize = 0.0f;
};
const WaterSplashRequests& GetWaterSplashRequests();
void ResetWaterSplashRequests();

// Water modes.
constexpr int kWaterPatches = 0;
constexpr int kWaterOcean = 1;
constexpr int kWaterFlat = 2;

// The settings SetWaterProperty holds (after the finishing: the ocean grid,
// the first map's repeat and the scroll scaled by the detail factor F).
struct WaterSettings {
    float scrollU = 0.0f, scrollV = 0.0f;
    float repeatU = 0.0f, repeatV = 0.0f;     // first map
    float repeat2U = 1.0f, repeat2V = 1.0f;   // second map
    uint32_t firstMap = 0, secondMap = 0;     // texture name hashes
    uint32_t rows = 16, columns = 16;         // ocean grid R, C (points: +1)
    uint32_t step = 2;                        // ocean draw step
    bool waves = true;
    int mode = kWaterPatches;
    bool shaderOption = false;
    float windSpeed = 0.0f;
    float windX = 0.0f, windZ = 0.0f;
    float amplitude = 0.0f;
};
const WaterSettings& GetWaterSettings();

struct WaterGrid {
    uint32_t cells = 0;     // G
    uint32_t divisor = 1;   // D
    float cellSize = 1.0f;  // S
    float xOffset = 0.0f;   // X0
    float zOffset = 0.0f;   // Z0
    uint32_t detail = 1;    // F
};
const WaterGrid& GetWaterGrid();

void SetWaterWaves(bool on);
float GetWaterLevel();
float GetWaterBob();
// W + B.
float GetWaterSurfaceHeight();
// The wave band: lowest and highest wave offset about W + B.
float GetWaterWaveLow();
float GetWaterWaveHigh();
void SetWaterWaveBand(float low, float high);
// The bounds box the splash rings are packed within.
void GetWaterBounds(Vector3* outMin, Vector3* outMax);
// Seconds of water time since ResetWater.
float GetWaterTime();
// After the renderer's start-up emptied the layers: a finished patch water's
// renderables go live again.
void RestoreWaterRenderables();
// Whether the water was finished (both readers seen) and how many surface patches it holds.
bool IsWaterFinished();
uint32_t GetWaterPatchCount();
// The surface patch of a cell (null: the cell draws the grid).
pcRedPrimitive* FindWaterPatch(uint32_t cx, uint32_t cz);

// The ocean (mode 1): the R x C height grid of the last advance (real parts),
// and the foam bytes of the (R+1) x (C+1) points, which the mesh builder keeps.
const Complex* GetOceanGrid();   // R * C, null outside mode 1
uint8_t* GetOceanFoam();         // (R+1) * (C+1), null outside mode 1
void AdvanceOcean(float time);
