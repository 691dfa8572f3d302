// Level-chunk readers of the scene: animation banks (from a memory copy of
// the whole chunk, which the reader must not keep pointers into) and lights.
//
//   LoadAnimations(memChunk);   // a "zaa_" chunk; LoadSkeletonBank for "zaf_"
//   pvs::GetManager();          // the visibility manager, made on first use
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

#include <cstdint>

class FileChunk;
class KtlMemChunk;

// "zaa_".
bool LoadAnimations(KtlMemChunk& chunk);
// "zaf_".
bool LoadSkeletonBank(KtlMemChunk& chunk);
// "lght": the level's lights and global lighting (LevelLights.h).
bool ReadLightChunk(FileChunk& chunk);

namespace pvs {
// The visibility manager (portal sectors).
class Manager;
Manager* GetManager();
}  // namespace pvs

// What the terrain's patch reader takes from the terrain chunk: the grid
// (unit U, height scale H, N samples per side, P per patch side) and the
// texture layers (scale, axis code, texture hash) with the detail texture.
struct TerrainPatchGrid {
    static constexpr int kMaxLayers = 16;
    float unit = 1.0f;
    float heightScale = 1.0f;
    int32_t gridSize = 0;
    int32_t patchEdge = 0;
    int32_t layerCount = 0;
    float layerScale[kMaxLayers] = {};
    uint8_t layerAxis[kMaxLayers] = {};
    uint32_t layerTexture[kMaxLayers] = {};
    uint32_t detailTexture = 0;
};

// The terrain chunk's PCHS child: the render patches of the terrain, read
// into the terrain renderable (TerrainRender.h).
bool ReadTerrainPatches(FileChunk& chunk, const TerrainPatchGrid& grid);
