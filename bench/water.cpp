// Water: the main pass over a pond of 256 wet cells of which a third lie
// in view (gather, splash expiry, surface set-up and a submission per cell,
// drawn at once through a callback that draws nothing) against submitting
// the visible cells' primitives alone; and one step of a 64 x 64 ocean (the
// spectrum evolved, then its inverse FFT2D) against that FFT2D alone, on the
// recording device. Prints both ratios (aims: at most 1.5 and at most 2)
// from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/WaterGeometry.h"
#include "Graphics/scene/WaterRender.h"
#include "base/ChunkCursor.h"
#include "base/ChunkWriter.h"
#include "base/Fft.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/TerrainChunkWriter.h"
#include "support/RecordingRenderDevice.h"

namespace {

uint32_t s_drawn = 0;

// Reads a 16 x 16 pond of 8 m cells and its settings (one record each).
void ReadPond(std::initializer_list<std::pair<uint32_t, std::vector<float>>> settings) {
    ResetWater();
    TerrainChunkWriter::Water w;
    w.cells = 16;
    w.cellSize = 8.0f;
    w.xOffset = w.zOffset = 64.0f;
    w.wetMap.assign(16 * 16 / 2, 0x11);
    ChunkWriter cw;
    TerrainChunkWriter(cw).WaterChunk(w);
    ChunkWriter sw;
    sw.Begin("SCOP");
    for (const auto& [key, values] : settings) {
        std::vector<ChunkWriter::Value> v(values.begin(), values.end());
        sw.Property(key, v.data(), v.size());
    }
    sw.End();
    static std::vector<uint8_t> watrBytes, scopeBytes;
    watrBytes = cw.Bytes();
    scopeBytes = sw.Bytes();
    FileStream watrStream, scopeStream;
    watrStream.OpenMemory(watrBytes.data(), static_cast<uint32_t>(watrBytes.size()));
    scopeStream.OpenMemory(scopeBytes.data(), static_cast<uint32_t>(scopeBytes.size()));
    FileChunk watr, scope;
    if (watr.Open(watrStream, "bench.lvl")) ReadWaterChunk(watr);
    if (scope.Open(scopeStream, "bench.lvl")) {
        ChunkCursor cursor(0, scope);
        SetWaterProperty(cursor);
    }
}

struct Scene {
    RedCamera camera;
    std::vector<Matrix4> worlds;
    pcRedPrimitive* grid = nullptr;
    pcRedShader* shader = nullptr;
    uint32_t visible = 0;

    Scene() {
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        ReadPond({});
        // Looking north from above the pond's middle: a third of it in view.
        Matrix4 m = Matrix4::Identity();
        Matrix4::SetRows(&m, Vector3(-1, 0, 0), Vector3(0, 0.894f, -0.447f), Vector3(0, 0.447f, -0.894f),
                         Vector3(0, 20, 0));
        camera.SetProjection(1.0f, 400.0f, 1.2f, 0.75f);
        camera.SetMatrix(m);
        SetCurrentCamera(&camera);
        visible = GatherVisibleWaterCells(camera);
        grid = BuildWaterCellGrid(17, 17);
        shader = GetWaterSurfaceShader();
        for (uint32_t i = 0; i < visible; ++i) {
            Matrix4 world = Matrix4::Identity();
            world.Row(3) = Vector3(0, 0, static_cast<float>(i));
            worlds.push_back(world);
        }
        SetDrawPassCallback([](DrawRecord*, uint32_t, uint32_t) { ++s_drawn; });
    }
};

Scene& GetScene() {
    static Scene s_scene;
    return s_scene;
}

void BM_WaterMainPass(benchmark::State& state) {
    GetScene();
    for (auto _ : state) {
        BeginScene();
        DrawWater(0);
        EndScene();
        benchmark::DoNotOptimize(s_drawn);
    }
}
BENCHMARK(BM_WaterMainPass)->Unit(benchmark::kMicrosecond);

void BM_SubmitVisibleCells(benchmark::State& state) {
    Scene& s = GetScene();
    for (auto _ : state) {
        BeginScene();
        for (const Matrix4& world : s.worlds)
            SubmitPrimitive(s.grid, s.shader, &world, 0xFFFFFFFFu, kDrawNow, nullptr, 0, nullptr);
        EndScene();
        benchmark::DoNotOptimize(s_drawn);
    }
}
BENCHMARK(BM_SubmitVisibleCells)->Unit(benchmark::kMicrosecond);

void SwitchToOcean() {
    static const bool s_ocean = [] {
        ReadPond({{0xa69c431au, {1.0f}}, {0x009036ebu, {64.0f, 64.0f}}, {0x13901a72u, {12.0f}},
                  {0x415e2b30u, {1.0f, 0.5f}}, {0xd25ef90au, {0.02f}}});
        return GetWaterSettings().mode == kWaterOcean;
    }();
    (void)s_ocean;
}

void BM_OceanStep(benchmark::State& state) {
    GetScene();
    SwitchToOcean();
    float t = 0.0f;
    for (auto _ : state) {
        AdvanceOcean(t += 0.033f);
        benchmark::DoNotOptimize(GetOceanGrid()[7].re);
    }
}
BENCHMARK(BM_OceanStep)->Unit(benchmark::kMicrosecond);

void BM_Fft2DAlone(benchmark::State& state) {
    std::vector<Complex> grid(64 * 64);
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = Complex{static_cast<float>(i % 7), static_cast<float>(i % 5)};
    for (auto _ : state) {
        FFT2D(grid.data(), 64, 64, kFftInverse, false);
        benchmark::DoNotOptimize(grid[7].re);
    }
}
BENCHMARK(BM_Fft2DAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const uint32_t visible = GetScene().visible;
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    std::printf("wet cells in view: %u of 256\n", visible);
    times.PrintRatio("main pass over 256 wet cells / submitting the visible cells alone (aim: at most 1.5)",
                     "BM_WaterMainPass", "BM_SubmitVisibleCells");
    times.PrintRatio("64 x 64 ocean step / its FFT2D alone (aim: at most 2)", "BM_OceanStep", "BM_Fft2DAlone");
    return 0;
}
