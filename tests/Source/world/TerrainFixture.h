// Loads small terrains for tests: a "tern" chunk built with the terrain
// writer is read through the terrain reader from memory.
//
//   LoadTerrainFromHeights(16, 2.0f, [](float x, float z) { return 0.1f * x; });
//   ...
//   UnloadTerrainData();
#pragma once

#include <functional>
#include <vector>

#include "Graphics/scene/WaterData.h"
#include "Source/world/TerrainHeightField.h"
#include "Source/world/WorldChunkReaders.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/TerrainChunkWriter.h"

// Reads the root chunk of the writer's output as a "tern" chunk.
inline bool ReadTerrainBytes(const ChunkWriter& w) {
    std::vector<uint8_t> bytes = w.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    if (!chunk.Open(stream, "test.lvl")) return false;
    return ReadTerrainChunk(chunk);
}

// A grid of N points per side whose heights follow `height(x, z)` (world
// coordinates of the grid points), height scale 1/64, block edge 4.
inline bool LoadTerrainFromHeights(int n, float cell, const std::function<float(float, float)>& height,
                                   const std::vector<TerrainChunkWriter::Cut>& cuts = {},
                                   const TerrainChunkWriter::Water* water = nullptr) {
    TerrainChunkWriter::Grid g;
    g.gridSize = static_cast<int16_t>(n);
    g.patchEdge = 4;
    g.blockEdge = 4;
    g.cellSize = cell;
    g.heightScale = 1.0f / 64.0f;
    std::vector<float> h(static_cast<size_t>(n) * n);
    const float x0 = n * cell * 0.5f;
    const float z0 = x0 - cell;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) h[static_cast<size_t>(j) * n + i] = height(i * cell - x0, j * cell - z0);
    TerrainChunkWriter::Encoded e = TerrainChunkWriter::Encode(g, h);
    for (const TerrainChunkWriter::Cut& c : cuts) {
        // Every grid point within the cut's sphere marks its block quarter.
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float dx = i * cell - x0 - c.centre[0];
                const float dz = j * cell - z0 - c.centre[2];
                if (dx * dx + dz * dz <= (c.radius + 2 * cell) * (c.radius + 2 * cell)) TerrainChunkWriter::MarkCut(g, e.blocks, i, j);
            }
    }
    ChunkWriter w;
    TerrainChunkWriter t(w);
    t.Begin(g);
    t.Heights(e.bytes);
    t.Blocks(e.blocks);
    if (!cuts.empty()) t.Cuts(cuts);
    if (water != nullptr) t.WaterChunk(*water);
    t.End();
    return ReadTerrainBytes(w);
}

inline bool LoadFlatTerrain(float height = 0.0f, int n = 64, float cell = 2.0f) {
    return LoadTerrainFromHeights(n, cell, [height](float, float) { return height; });
}

// Water at `level` over a 200 m square about the origin, without terrain
// (the reader reports the missing height field); true when there is water.
inline bool LoadWaterOnly(float level) {
    TerrainChunkWriter::Water w;
    w.cells = 2;
    w.cellSize = 100;
    w.xOffset = w.zOffset = 100;
    w.level = level;
    w.wetMap = {0x88, 0x88};
    ChunkWriter cw;
    TerrainChunkWriter t(cw);
    cw.Begin("tern");
    t.WaterChunk(w);
    t.End();
    ReadTerrainBytes(cw);
    return HasWater();
}
