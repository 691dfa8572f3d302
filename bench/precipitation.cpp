// Rain drawing: the render walk of one camera over a range of 30 (every cell
// in range, 60 streaks a cell) into the null device, its tile built and each
// cell queued and drawn, against copying the vertices those cells stand for
// (cells x 60 streaks x 2 vertices of 16 bytes) into the same dynamic buffer.
// Prints walk / copy (aim <= 3). The copy's source is prebuilt outside the
// timed loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "BenchEffects.h"
#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/core/LevelLoader.h"
#include "Source/effects/PrecipitationEffect.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/NameHash.h"

namespace {

using V = ChunkWriter::Value;
constexpr uint32_t kStride = 16;   // a plain streak vertex: position and colour

std::vector<uint8_t> Level() {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("bench_rain"));
    w.Property("effect", {V("Precipitation")});
    w.Begin("SCOP");
    w.Property(HashName("enable"), {V(1.0f)});
    w.Property(HashName("range"), {V(30.0f)});
    w.Property(PrecipitationEffect::kCountKey, {V(60.0f)});
    w.Property(PrecipitationEffect::kCountVariationKey, {V(0.0f)});
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

struct World {
    World() {
        StartBenchEffects();
        bytes = Level();
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ReadLevelStream(stream);
        camera.SetMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.5f, 2.0f, 3.5f, 1));
        camera.SetProjection(1.0f, 300.0f, 1.2f, 0.75f);
        SetCurrentCamera(&camera);
        rain = PrecipitationEffect::Get();
        BeginScene();
        rain->Render(0);
        FlushDrawQueues();
        EndScene();
        cells = rain->GetDrawnCellCount();
        source.resize(size_t{cells} * 60 * 2 * kStride);
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 131);
    }
    std::vector<uint8_t> bytes;
    RedCamera camera;
    PrecipitationEffect* rain = nullptr;
    uint32_t cells = 0;
    std::vector<uint8_t> source;
};

World& The() {
    static World w;
    return w;
}

void BM_RenderWalk(benchmark::State& state) {
    World& w = The();
    uint32_t drawn = 0;
    for (auto _ : state) {
        BeginScene();
        w.rain->Render(0);
        drawn = w.rain->GetDrawnCellCount();
        FlushDrawQueues();
        EndScene();
        benchmark::DoNotOptimize(drawn);
    }
    if (drawn == 0 || drawn != w.cells) state.SkipWithError("the walk drew no cells");
    state.counters["cells"] = static_cast<double>(drawn);
}
BENCHMARK(BM_RenderWalk)->Unit(benchmark::kMicrosecond);

void BM_CopyStreakVertices(benchmark::State& state) {
    World& w = The();
    const uint32_t vertices = static_cast<uint32_t>(w.source.size() / kStride);
    for (auto _ : state) {
        pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_LINELIST, 0x82, kStride, vertices, 0, true);
        if (p == nullptr) {
            state.SkipWithError("no vertex room");
            break;
        }
        if (void* to = p->LockVertices()) {
            std::memcpy(to, w.source.data(), w.source.size());
            benchmark::DoNotOptimize(to);
            benchmark::ClobberMemory();
            p->UnlockVertices();
        }
        p->Release();
    }
}
BENCHMARK(BM_CopyStreakVertices)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("rain walk over range 30 / copying its cells' streak vertices (aim <= 3)", "BM_RenderWalk",
                     "BM_CopyStreakVertices");
    benchmark::Shutdown();
    SetCurrentCamera(nullptr);
    return 0;
}
