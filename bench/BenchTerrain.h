// A terrain for the benchmarks: a height grid (row by row, `grid` x `grid`
// heights `cell` apart) written as a terrain chunk and read by the world's
// terrain reader, as a level would load it.
//
//   std::vector<float> heights(64 * 64, 0.0f);
//   if (!LoadBenchTerrain(64, 2.0f, heights)) std::printf("terrain not loaded\n");
#pragma once

#include <cstdint>
#include <vector>

#include "Source/world/WorldChunkReaders.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/TerrainChunkWriter.h"

inline bool LoadBenchTerrain(int grid, float cell, const std::vector<float>& heights) {
    TerrainChunkWriter::Grid g;
    g.gridSize = grid;
    g.patchEdge = 8;
    g.blockEdge = 8;
    g.cellSize = cell;
    g.heightScale = 1.0f / 32.0f;
    const TerrainChunkWriter::Encoded e = TerrainChunkWriter::Encode(g, heights);
    ChunkWriter w;
    TerrainChunkWriter t(w);
    t.Begin(g);
    t.Heights(e.bytes);
    t.Blocks(e.blocks);
    t.End();
    std::vector<uint8_t> bytes = w.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    return chunk.Open(stream, "bench") && ReadTerrainChunk(chunk);
}
