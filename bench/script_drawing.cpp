// Script drawing: one frame of 64 beams and 128 sprites queued by scripts and
// drawn through their queues (DrawAllBeamBetween, DrawAllParticleAt: a batch
// per entry, then the particle renderer's flush) on the recording device,
// against the same 192 entries handed to the particle renderer directly.
// Prints queues / direct (aim <= 1.5) from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BenchmarkTimes.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/shell/DrawAllBeamBetween.h"
#include "Source/shell/DrawAllParticleAt.h"
#include "base/NameHash.h"
#include "support/RecordingRenderDevice.h"

namespace {

// Both benchmarks draw the same entries from one World that is built once before timing, so their
// times differ by the path an entry takes and not by its data. Each iteration is a whole frame,
// with the sprites drawn before the beams on both sides. The particle renderer's running count is
// read around the drawing, and a wrong total marks the benchmark as failed. World opens the device
// but has no destructor, so main has to take everything down itself.
constexpr int kBeams = DrawAllBeamBetween::kCapacity;
constexpr int kSprites = DrawAllParticleAt::kCapacity;

struct World {
    World() {
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        RedParticleRenderer::Startup();
        // The last row puts the camera at z = 20, clear of the entries, which lie between z = 0
        // and 7.5.
        camera.SetMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 20, 1));
        SetCurrentCamera(&camera);
        for (int i = 0; i < kBeams; ++i) {
            ScriptBeam& b = beams[i];
            // The beams start on an 8 by 8 grid: beam 13 starts at x = 13 % 8 - 4 = 1 and z = 13 /
            // 8 = 1, and ends at (1, 3, 1.5).
            b.from = Vector3(static_cast<float>(i % 8) - 4.0f, 0.0f, static_cast<float>(i / 8));
            b.to = b.from + Vector3(0.0f, 3.0f, 0.5f);
            b.texture = HashName(i % 2 == 0 ? "tst_beam" : "tst_glow");
            b.width = 0.25f;
            b.colour = 0xFF80C0FFu;
        }
        for (int i = 0; i < kSprites; ++i) {
            ScriptSprite& s = sprites[i];
            s.position = Vector3(static_cast<float>(i % 16) - 8.0f, static_cast<float>(i / 16), 2.0f);
            s.texture = HashName("tst_spark");
            s.size = 0.3f;
            s.colour = 0xC0FFFFFFu;
            // The remainder is taken on integers before the cast: sprite 73 gets 511, sprite 74
            // gets 518 - 512 = 6.
            s.extra = static_cast<float>(i * 7 % 512);
        }
    }
    RedCamera camera;
    ScriptBeam beams[kBeams];
    ScriptSprite sprites[kSprites];
};

World& The() {
    static World w;
    return w;
}

void BM_Queues(benchmark::State& state) {
    World& w = The();
    DrawAllBeamBetween* beams = DrawAllBeamBetween::Get();
    DrawAllParticleAt* sprites = DrawAllParticleAt::Get();
    uint32_t drawn = 0;
    for (auto _ : state) {
        BeginFrame();
        BeginScene();
        const uint32_t before = RedParticleRenderer::GetDrawnParticleCount();
        // The queues are filled inside the timed loop, each with exactly its capacity, so the cost
        // of queueing counts too.
        for (const ScriptBeam& b : w.beams) beams->Queue(b);
        for (const ScriptSprite& s : w.sprites) sprites->Queue(s);
        sprites->Render(0);
        beams->Render(0);
        drawn = RedParticleRenderer::GetDrawnParticleCount() - before;
        EndScene();
        EndFrame();
    }
    // A beam counts twice, for its start and its end: 2 x 64 + 128 = 256. Each frame overwrites
    // drawn, so this tests the last frame.
    if (drawn != 2 * kBeams + kSprites) state.SkipWithError("not every entry was drawn");
}
BENCHMARK(BM_Queues)->Unit(benchmark::kMicrosecond);

void BM_Direct(benchmark::State& state) {
    World& w = The();
    const Vector3 none(0.0f, 0.0f, 0.0f);
    uint32_t drawn = 0;
    for (auto _ : state) {
        BeginFrame();
        BeginScene();
        const uint32_t before = RedParticleRenderer::GetDrawnParticleCount();
        for (const ScriptSprite& s : w.sprites) {
            // All sprites share one texture, yet each opens its own batch, to match the queues'
            // batch per entry.
            RedParticleRenderer::BeginBatch(s.texture, RedParticleRenderer::kBlended, 0);
            RedParticleRenderer::AddParticle(RedParticleRenderer::kBillboard, s.position, s.colour, s.size, s.extra,
                                             RedParticleRenderer::kWholeTexture, none, none);
        }
        RedParticleRenderer::Flush();
        for (const ScriptBeam& b : w.beams) {
            RedParticleRenderer::BeginBatch(b.texture, RedParticleRenderer::kBlended, 0);
            RedParticleRenderer::AddParticle(RedParticleRenderer::kBeamStart, b.from, b.colour, b.width, 0.0f,
                                             RedParticleRenderer::kWholeTexture, none, none);
            RedParticleRenderer::AddParticle(RedParticleRenderer::kBeam, b.to, b.colour, b.width, 0.0f,
                                             RedParticleRenderer::kWholeTexture, none, none);
        }
        RedParticleRenderer::Flush();
        drawn = RedParticleRenderer::GetDrawnParticleCount() - before;
        EndScene();
        EndFrame();
    }
    if (drawn != 2 * kBeams + kSprites) state.SkipWithError("not every entry was drawn");
}
BENCHMARK(BM_Direct)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("64 beams and 128 sprites through the script queues / handed to the particle renderer (aim <= 1.5)",
                     "BM_Queues", "BM_Direct");
    benchmark::Shutdown();
    // The particle renderer goes before the device it was started on, and the current camera is
    // cleared because it points into the static World, which is destroyed after main returns.
    RedParticleRenderer::Shutdown();
    SetCurrentCamera(nullptr);
    CloseRenderDevice();
    return 0;
}
