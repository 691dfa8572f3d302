// Terrain drawing: DrawTerrain over 256 patches (a 128-point grid of 8-point
// patches, three layers: two passes a patch on the fixed-function device)
// with about half of them in view, against submitting the visible patches'
// passes alone (the same primitives, shaders and matrices, no culling).
// Prints the ratio (aim: within 1.2) from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/SceneChunkReaders.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/TerrainRender.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "base/TerrainPatchWriter.h"
#include "support/RecordingRenderDevice.h"

namespace {

// 128 / 8 = 16 patches a side, so 256 in all. With 2 units a cell a patch is 16 units wide and the
// grid 256.
constexpr int kGrid = 128, kPatch = 8;
constexpr float kCell = 2.0f;

// Builds the terrain, the camera and the reference draws together, because the number of reference
// draws comes from a real DrawTerrain call with this camera.
struct Scene {
    RedCamera camera;
    std::vector<uint8_t> bytes;
    // The reference: as many two-pass draws as DrawTerrain submits.
    std::vector<pcRedPrimitive*> primitives;
    pcRedShader* shaders[2] = {};
    std::vector<Matrix4> worlds;
    uint32_t visible = 0;

    Scene() {
        // The device comes first, as the primitives and shaders made later belong to it.
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        std::vector<float> heights(static_cast<size_t>(kGrid) * kGrid);
        std::vector<std::vector<uint8_t>> weights(3, std::vector<uint8_t>(heights.size()));
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i) {
                // Rows of 128 points: i = 3, j = 2 gives 2 * 128 + 3 = 259.
                const size_t k = static_cast<size_t>(j) * kGrid + i;
                heights[k] = 4.0f * std::sin(i * 0.1f) * std::cos(j * 0.13f);
                // The three weights are above zero at every point (180, and 40 to 99 for the other
                // two), so no patch is without one of the layers.
                weights[0][k] = 180;
                weights[1][k] = static_cast<uint8_t>(40 + (i * 7) % 60);
                weights[2][k] = static_cast<uint8_t>(40 + (j * 5) % 60);
            }
        TerrainPatchWriter::Source src;
        src.gridSize = kGrid;
        src.patchEdge = kPatch;
        src.cellSize = kCell;
        src.heightScale = 1.0f / 32.0f;
        src.heights = &heights;
        src.weights = &weights;
        src.layerCount = 3;
        ChunkWriter w;
        TerrainPatchWriter::Write(w, TerrainPatchWriter::Build(src));
        bytes = w.Bytes();
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk chunk;
        chunk.Open(stream, "bench");
        TerrainPatchGrid grid;
        // The reader gets these values separately from the bytes, so they must agree with those in
        // src.
        grid.unit = kCell;
        grid.heightScale = src.heightScale;
        grid.gridSize = kGrid;
        grid.patchEdge = kPatch;
        grid.layerCount = 3;
        ReadTerrainPatches(chunk, grid);

        // From the grid's middle along +x, level: about half the grid ahead.
        Matrix4 m = Matrix4::Identity();
        m.Row(0) = Vector3(0, 0, -1);
        m.Row(1) = Vector3(0, 1, 0);
        m.Row(2) = Vector3(-1, 0, 0);
        // Row 3 is the position: 20 units up, clear of the highest ground, which is at most 4.
        m.Row(3) = Vector3(0, 20, 0);
        camera.SetProjection(1.0f, 1000.0f, 2.6f, 0.75f);
        camera.SetMatrix(m);
        // The camera and the scene pass must be set before DrawTerrain runs. The camera is a
        // member, so the pointer stays good until the destructor clears it.
        SetCurrentCamera(&camera);
        SetInScenePass(true);
        // An untimed draw that counts the patches in view. Its submissions are thrown away so they
        // do not end up in the first timed iteration.
        DrawTerrain(0);
        visible = GetTerrainRenderStats().patchesDrawn;
        ResetDrawQueues();

        const uint32_t layers[3] = {0, 1, 2};
        // The first pass takes two layers, 0 and 1. The second starts at layers + 2 and takes the
        // remaining one.
        shaders[0] = CreateShaderInstance(HashName("Terrain"), 0x122, layers, 2, 0, nullptr, nullptr, 32.0f);
        shaders[1] = CreateShaderInstance(HashName("Terrain"), 0x82, layers + 2, 1, 0, nullptr, nullptr, 32.0f);
        for (uint32_t i = 0; i < visible; ++i) {
            // Two primitives are added per patch, so patch i has its first pass at index 2 * i and
            // its second at 2 * i + 1.
            primitives.push_back(pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 0x122, 28, 81, 160, false));
            primitives.push_back(pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 0x82, 16, 81, 160, false));
            Matrix4 t = Matrix4::Identity();
            // Lays the patches out in rows of 16: i = 17 is column 1, row 1, at 1 * 8 * 2 = 16
            // units along both axes. These places are not those of the patches really in view, but
            // the reference does no culling, so they do not affect the count.
            t.m[3][0] = static_cast<float>(i % 16) * kPatch * kCell;
            t.m[3][2] = static_cast<float>(i / 16) * kPatch * kCell;
            worlds.push_back(t);
        }
    }
    // Primitives and shaders are released while the device is still open, and the camera pointer
    // is cleared before the camera member goes away.
    ~Scene() {
        for (pcRedPrimitive* p : primitives) p->Release();
        for (pcRedShader* s : shaders) ReleaseShaderInstance(s);
        SetInScenePass(false);
        SetCurrentCamera(nullptr);
        ResetTerrain();
        CloseRenderDevice();
    }
};

// The scene is built on the first call and shared from then on. It is destroyed at program exit,
// after main has returned.
Scene& GetScene() {
    static Scene s_scene;
    return s_scene;
}

void BM_DrawTerrain(benchmark::State& state) {
    // Builds the scene before the loop, so the setup stays out of the timing.
    GetScene();
    for (auto _ : state) {
        DrawTerrain(0);
        benchmark::DoNotOptimize(GetTerrainRenderStats().submissions);
        // Empties the queues and the recorded calls so they do not grow from one iteration to the
        // next. The reference loop does the same, which puts this cost on both sides of the ratio.
        ResetDrawQueues();
        EmptyDrawRecords();
    }
}
BENCHMARK(BM_DrawTerrain)->Unit(benchmark::kMicrosecond);

void BM_SubmitVisiblePatches(benchmark::State& state) {
    Scene& s = GetScene();
    for (auto _ : state) {
        for (uint32_t i = 0; i < s.visible; ++i) {
            // One pool copy of the matrix serves both passes of the patch.
            const Matrix4* world = CopyMatrixToPool(s.worlds[i]);
            for (int pass = 0; pass < 2; ++pass)
                SubmitPrimitive(s.primitives[2 * i + pass], s.shaders[pass], world, 0xFFFFFFFFu, 0x800, nullptr, 0,
                                nullptr);
        }
        benchmark::ClobberMemory();
        ResetDrawQueues();
        EmptyDrawRecords();
    }
}
BENCHMARK(BM_SubmitVisiblePatches)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    // The count shows whether the camera still sees about half the grid. If it were near 0 or 256,
    // the ratio would say little about culling.
    std::printf("patches in view: %u of 256\n", GetScene().visible);
    // A ratio of 1.2 means that finding the visible patches may add a fifth to the cost of
    // submitting them.
    times.PrintRatio("DrawTerrain / submitting the visible patches alone (aim <= 1.2)", "BM_DrawTerrain",
                     "BM_SubmitVisiblePatches");
    benchmark::Shutdown();
    return 0;
}
