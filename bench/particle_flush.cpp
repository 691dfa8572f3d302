// Particle flush: 15 batches of 200 rotated billboards built into the dynamic
// buffers and submitted (RedParticleRenderer::Flush on the recording device),
// against copying the same vertex bytes (15 x 200 x 4 vertices of 24 bytes).
// Prints flush / copy (aim <= 3). Adding the particles and drawing the queues
// are outside the timed part.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "BenchmarkTimes.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "support/RecordingRenderDevice.h"

namespace {

constexpr int kBatches = RedParticleRenderer::kMaxBatches;
constexpr int kParticles = ParticleBatch::kMaxParticles;
constexpr size_t kVertexBytes = size_t{kBatches} * kParticles * 4 * 24;

struct World {
    World() {
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        RedParticleRenderer::Startup();
        camera.SetMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 20, 1));
        SetCurrentCamera(&camera);
    }
    RedCamera camera;
};

World& The() {
    static World w;
    return w;
}

void AddBatches() {
    for (int b = 0; b < kBatches; ++b) {
        RedParticleRenderer::BeginBatch(static_cast<uint32_t>(b + 1), b % 2, 0);
        for (int k = 0; k < kParticles; ++k) {
            const Vector3 p(static_cast<float>(k % 20) - 10.0f, static_cast<float>(k / 20) - 5.0f, static_cast<float>(b));
            RedParticleRenderer::AddParticle(RedParticleRenderer::kBillboard, p, 0x80FFC080u, 0.5f,
                                             static_cast<float>((k * 37) % 512), RedParticleRenderer::kWholeTexture,
                                             Vector3(1, 0, 0), Vector3(0, 1, 0));
        }
    }
}

// Timed by hand around the flush alone: Pause/ResumeTiming read the thread's CPU clock, a system call
// whose cost (about 2 us a pair here) would count as flush time.
void BM_Flush(benchmark::State& state) {
    The();
    uint32_t drawn = 0;
    for (auto _ : state) {
        BeginFrame();
        BeginScene();
        AddBatches();
        const uint32_t before = RedParticleRenderer::GetDrawnParticleCount();
        const auto start = std::chrono::steady_clock::now();
        RedParticleRenderer::Flush();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        drawn = RedParticleRenderer::GetDrawnParticleCount() - before;
        EndScene();
        EndFrame();
    }
    if (drawn != static_cast<uint32_t>(kBatches * kParticles)) state.SkipWithError("not every particle was drawn");
}
BENCHMARK(BM_Flush)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CopyVertexBytes(benchmark::State& state) {
    std::vector<uint8_t> from(kVertexBytes), to(kVertexBytes);
    for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint8_t>(i * 131);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kVertexBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyVertexBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("flush of 15 x 200 billboards / copying their vertex bytes (aim <= 3)", "BM_Flush",
                     "BM_CopyVertexBytes");
    benchmark::Shutdown();
    RedParticleRenderer::Shutdown();
    SetCurrentCamera(nullptr);
    CloseRenderDevice();
    return 0;
}
