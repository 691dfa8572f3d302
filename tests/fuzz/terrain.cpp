// Fuzz target: the terrain chunk reader (with its water child and the
// water's surface patches, made on the null device) over arbitrary bytes,
// then every terrain and water query at a few points.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzRenderDevice.h"
#include "Graphics/scene/WaterData.h"
#include "Source/world/TerrainHeightField.h"
#include "Source/world/WorldChunkReaders.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzRenderDevice();
    ResetWater();
    FileStream stream;
    stream.OpenMemory(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    FileChunk chunk;
    if (chunk.Open(stream, "fuzz.lvl")) ReadTerrainChunk(chunk);
    const float points[][3] = {{0, 0, 0}, {-1e6f, 5, 3}, {12.5f, -3, 700}, {1e30f, 0, -1e30f}};
    for (const auto& p : points) {
        const Vector3 v(p[0], p[1], p[2]);
        GetTerrainHeight(v.x, v.z);
        Vector3 n;
        GetTerrainNormal(&n, v.x, v.z);
        GetTerrainLight(v.x, v.z);
        GetTerrainLightSample(v.x, v.z);
        IsInTerrainCut(v);
        TerrainRayCast(v + Vector3(0, 50, 0), v - Vector3(7, 10, 3), 0.1f, 3.0f);
        float h;
        GetWaterHeightAt(v, &h);
        WaterRayFraction(v + Vector3(0, 20, 0), Vector3(0, -1, 0), 40.0f, &n);
    }
    UnloadTerrainData();
    FreeWater();
    return 0;
}
