// Terrain rendering: the level's terrain patches (the terrain chunk's "PCHS",
// read by ReadTerrainPatches, SceneChunkReaders.h) in device buffers with
// their "Terrain" and "Terrain2" shader instances, culled per patch against
// the view and submitted front to back; a coarse low-detail grid for the far
// scene; the terrain shader's per-level settings.
//
//   ReadTerrainPatches(pchs, grid);   // from the terrain chunk reader
//   UpdateTerrainDetail();            // mission start: the video settings' terrain detail
//   DrawTerrain(0);                   // pass flags of the frame (0x20000 far scene, 0x200000 reflections)
//   ResetTerrain();                   // mission end (SceneLevelServices.h)
//
// One global terrain. Main thread only.
#pragma once

#include <cstdint>

void DrawTerrain(uint32_t passFlags);

// Settings of the sky and world settings reader.
void SetTerrainOverlay(uint32_t textureHash, float scale, float value);
void SetTerrainMaps(uint32_t firstHash, float firstWorldSize, uint32_t secondHash, float secondScale);
void SetTerrainFarDistance(float distance);
void SetTerrainAuxTexture(uint32_t textureHash);

// What the last ReadTerrainPatches kept and what draws submitted (tests, log).
struct TerrainRenderStats {
    uint32_t patchCount = 0;    // M x M of the grid
    uint32_t patchesKept = 0;   // patches with a first pass
    uint32_t passes = 0;        // passes made
    uint32_t lowCells = 0;      // low-detail cells with a primitive
    float detailFade = 32.0f;
    uint32_t patchesDrawn = 0;  // by the last DrawTerrain
    uint32_t submissions = 0;   // primitives submitted by the last DrawTerrain
    uint32_t lowCellsDrawn = 0;
};
TerrainRenderStats GetTerrainRenderStats();
// The console switch "terrain.ForceFullDetail" (registered by the renderer's start-up).
void RegisterTerrainConsoleVariables();
uint8_t& TerrainForceFullDetail();
