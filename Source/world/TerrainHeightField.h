// The level's terrain height field: one square grid of height samples kept
// one byte per point in blocks (each block with its own shift and base),
// the baked light map, the foliage map, the texture tables and the terrain
// cuts (holes). The queries answer their no-terrain values (-1000 heights,
// 1.0 ray fractions, no cuts) until a "tern" chunk's INFO has been read.
//
//   ReadTerrainChunk(chunk);                       // WorldChunkReaders.h
//   float h = GetTerrainHeight(x, z);              // -300 inside a cut
//   Vector3 n; GetTerrainNormal(&n, x, z);
//   float t = TerrainRayCast(from, to, 0.1f, 3.0f);   // 1.0: no hit
//   UnloadTerrainData();                           // level unload
//
// Grid point (i, j) lies at x = i * cell - N * cell / 2, z = j * cell -
// (N * cell / 2 - cell). Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class FileChunk;
class TerrainCut;

class TerrainHeightField {
public:
    struct Block {
        uint8_t shift = 0;
        uint8_t cutQuarters = 0;   // low four bits: quarters holding a cut
        int16_t base = 0;
    };

    static constexpr int kMaxTextures = 16;
    // A block's samples (byte << shift) + base stay within the 16-bit height range.
    static constexpr int kMaxBlockShift = 8;
    static constexpr int kMaxSampleSpan = (255 << kMaxBlockShift) + 32768;
    static constexpr uint32_t kTreeGridCutCount = 10;   // more cuts than this go into the collision grid
    static constexpr float kNoTerrainHeight = -1000.0f;
    static constexpr float kCutHeight = -300.0f;

    // The one terrain of the level.
    static TerrainHeightField& Get();

    // Sets up the grid from an INFO sub-chunk; false (nothing kept) when the
    // values are unusable or the memory cannot be had.
    bool Setup(float cellSize, float heightScale, float minHeight, float maxHeight, int gridSize, int patchEdge,
               int blockEdge, int textureCount, int decalCount, const char** problem);
    // Frees every table and cut; the terrain is absent afterwards.
    void Unload();

    bool IsPresent() const { return present_; }
    float GetCellSize() const { return cell_; }
    float GetHeightScale() const { return heightScale_; }
    float GetMinHeight() const { return minHeight_; }
    float GetMaxHeight() const { return maxHeight_; }
    int GetGridSize() const { return n_; }
    int GetPatchEdge() const { return p_; }
    int GetBlockEdge() const { return b_; }
    int GetBlocksPerSide() const { return f_; }
    int GetTextureCount() const { return t_; }
    int GetDecalCount() const { return d_; }
    float GetOffsetX() const { return xOffset_; }
    float GetOffsetZ() const { return zOffset_; }
    uint32_t GetMemoryCount() const { return memory_; }

    // Raw tables for the reader (sizes: N * N heights, F * F blocks).
    uint8_t* Heights() { return heights_; }
    Block* Blocks() { return blocks_; }
    // The light map (N * N bytes), made zeroed on first use; null without terrain.
    uint8_t* LightMap();
    bool HasLightMap() const { return light_ != nullptr; }
    // Replaces the foliage map with `bytes` bytes (zeroed); null when it cannot be had.
    uint8_t* ResetFoliage(uint32_t bytes);
    const uint8_t* GetFoliage() const { return foliage_; }
    uint32_t GetFoliageSize() const { return foliageSize_; }

    float textureScale[kMaxTextures] = {};
    uint8_t textureAxis[kMaxTextures] = {};
    uint32_t textureName[kMaxTextures] = {};
    uint32_t detailName[kMaxTextures] = {};
    uint32_t detailTexture = 0;

    // Cuts in file order; the list owns them.
    void AddCut(TerrainCut* cut);
    TerrainCut* FirstCut() const { return firstCut_; }
    uint32_t GetCutCount() const { return cutCount_; }
    void SetCutsInTreeGrid(bool on) { cutsInGrid_ = on; }
    bool CutsInTreeGrid() const { return cutsInGrid_; }
    void AddMemory(uint32_t bytes) { memory_ += bytes; }

    // Height sample of grid point (i, j), indices masked to the grid.
    float GridHeight(int i, int j) const {
        i &= n_ - 1;
        j &= n_ - 1;
        const int block = (j >> logB_) * f_ + (i >> logB_);
        const int byte = heights_[(block << (2 * logB_)) + ((j & (b_ - 1)) << logB_) + (i & (b_ - 1))];
        return static_cast<float>((byte << blocks_[block].shift) + blocks_[block].base) * heightScale_;
    }
    const Block& BlockAt(int i, int j) const { return blocks_[((j & (n_ - 1)) >> logB_) * f_ + ((i & (n_ - 1)) >> logB_)]; }
    int GetLogBlockEdge() const { return logB_; }

    // The highest grid height (computed on first use after the heights or
    // block records changed).
    float GetHighestSample() const;
    void MarkHeightsChanged() { highestValid_ = false; }
    // The highest height of the blocks under the box [x0, x1] x [z0, z1];
    // +infinity when the box spans more than a few blocks.
    float HighestUnder(float x0, float z0, float x1, float z1) const;

    // Grid cell under (x, z) clamped into the grid, with the fractions.
    void Locate(float x, float z, int& c, int& r, float& fx, float& fz) const;

    // The one-point cache of the cut test.
    Vector3 cutCachePoint;
    bool cutCacheAnswer = false;

private:
    TerrainHeightField();

    bool present_ = false;
    float cell_ = 1.0f;
    float inverseCell_ = 1.0f;
    float heightScale_ = 0.0f;
    float minHeight_ = 0.0f;
    float maxHeight_ = 0.0f;
    int n_ = 0, p_ = 0, b_ = 0, f_ = 0, t_ = 0, d_ = 0;
    int logB_ = 0;
    float xOffset_ = 0.0f;
    float zOffset_ = 0.0f;
    Block* blocks_ = nullptr;
    uint8_t* heights_ = nullptr;
    uint8_t* light_ = nullptr;
    uint8_t* foliage_ = nullptr;
    uint32_t foliageSize_ = 0;
    TerrainCut* firstCut_ = nullptr;
    TerrainCut* lastCut_ = nullptr;
    uint32_t cutCount_ = 0;
    bool cutsInGrid_ = false;
    uint32_t memory_ = 0;
    mutable bool highestValid_ = false;
    mutable float highest_ = 0.0f;
    mutable float* blockHighest_ = nullptr;   // per block, with highest_
};

float GetTerrainHeightRaw(float x, float z);
// The raw height, or -300 when (x, raw height, z) lies in a cut.
float GetTerrainHeight(float x, float z);
// Unit normal of the triangle under (x, z), facing up; (0, 1, 0) without terrain.
Vector3* GetTerrainNormal(Vector3* out, float x, float z);
// Bilinear ground light 0..1 (1 without a light map).
float GetTerrainLight(float x, float z);
// Light byte of the nearest grid point / 255, the point clamped to the grid.
float GetTerrainLightSample(float x, float z);
bool IsInTerrainCut(const Vector3& p);
// Fraction of the way from `from` to `to` to the first hit of the surface
// from above; 1.0 for none. Steps at most maxStep horizontally, bisects to
// the precision (both bounded: a non-positive step or precision is raised).
float TerrainRayCast(const Vector3& from, const Vector3& to, float precision, float maxStep);
// Calls the callback for every cut, only when the cuts are in the tree grid.
void ForEachTerrainCut(void (*callback)(TerrainCut* cut, void* context), void* context);
void UnloadTerrainData();
