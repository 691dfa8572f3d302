// Fuzz target: the water effect's settings block (property records of any
// keys, counts and texts) over a water of four cells, finishing the water,
// then the queries, a few splashes and a draw of each pass.
#include <cstddef>
#include <cstdint>

#include "FuzzRenderDevice.h"
#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/WaterRender.h"
#include "base/ChunkCursor.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/TerrainChunkWriter.h"

namespace {

void ReadPond() {
    TerrainChunkWriter::Water w;
    w.cells = 2;
    w.cellSize = 8.0f;
    w.xOffset = w.zOffset = 8.0f;
    w.wetMap = {0x81, 0x18};
    ChunkWriter cw;
    TerrainChunkWriter(cw).WaterChunk(w);
    std::vector<uint8_t> bytes = cw.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    if (chunk.Open(stream, "fuzz.lvl")) ReadWaterChunk(chunk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzRenderDevice();
    ResetWater();
    ReadPond();
    // The bytes are the children of a "SCOP" chunk: property records.
    ChunkWriter w;
    w.Begin("SCOP");
    w.Bytes(data, size);
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk scope;
    if (scope.Open(stream, "fuzz.lvl")) {
        ChunkCursor cursor(0, scope);
        SetWaterProperty(cursor);
    }
    float h = 0;
    GetWaterHeightAt(Vector3(1, 0, 1), &h);
    UpdateWaterWaves(1.5f);
    AddWaterSplash(Vector3(-4, 0, -4), 2.0f, 0.5f);
    AddMovingWaterSplash(Vector3(4, 0, 4), Vector3(3, -1, 0), 2.0f, 0.5f);
    for (uint32_t flags : {0u, 0x100000u, 0x20000u}) DrawWater(flags);
    DrawUnderWater(0);
    ExpireWaterSplashes();
    FreeWater();
    return 0;
}
