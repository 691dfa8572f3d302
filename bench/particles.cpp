// Particles: one frame of 100 emitters x 127 live billboards (size, colour and
// position chains of three keys each) regenerated from their seeds and drawn to
// the null device (the headless one: its clears and presents touch no pixels), against a loop that advances as
// many stored particles and submits them the same way. Prints stored / regenerated (aim >= 0.25) and the
// regenerated frame as a fraction of 1/30 s (aim < 0.05).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchEffects.h"
#include "BenchmarkTimes.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/core/LevelLoader.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/ParticleEmitter.h"
#include "Source/effects/ParticleEmitterObject.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"

namespace {

using V = ChunkWriter::Value;
constexpr int kEmitters = 100;
constexpr int kParticles = 127;

// Writes one property followed by three nested scopes, one per key. The second key's scope sits
// inside the first's and the third's inside the second's, each introduced by an empty property, so
// the three End calls at the bottom close them from the innermost outwards.
void Chain(ChunkWriter& w, uint32_t key, std::initializer_list<V> slot, uint32_t kind, std::initializer_list<V> a,
           std::initializer_list<V> b, std::initializer_list<V> c) {
    w.Property(key, slot);
    w.Begin("SCOP");
    w.Property(0x5212ABEEu, {V(1.0f)});
    w.Property(kind, a);
    w.Property(0x5CB68DE8u, {});
    w.Begin("SCOP");
    w.Property(0x5212ABEEu, {V(1.0f)});
    w.Property(kind, b);
    w.Property(0x5CB68DE8u, {});
    w.Begin("SCOP");
    w.Property(0x5212ABEEu, {V(1.0f)});
    w.Property(kind, c);
    w.End();
    w.End();
    w.End();
}

// Builds the effect in memory as nested chunks. Every Begin needs its End before the bytes are
// taken, and the name hashed into INFO must be the one World later looks up.
std::vector<uint8_t> Level() {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("bench_puffs"));
    w.Property(0xCEBB215Fu, {});
    w.Begin("SCOP");
    // Both values come from kParticles, so the effect data and the drawn-particle check change
    // together.
    w.Property(0x865D5C88u, {V(kParticles)});
    w.Property(0x33CBB418u, {V(kParticles)});
    w.Property(0x78FC3314u, {V(1.0f)});
    w.Property(0x4936726Fu, {});
    w.Begin("SCOP");
    w.Property(0x28217089u, {});
    w.Begin("SCOP");
    w.End();
    w.Property(0x9FF363C0u, {V(0.5f), V(1.0f)});
    w.Property(0x983C4168u, {V(0.5f), V(1.5f)});
    w.End();
    w.Property(0xF1773BF8u, {});
    w.Begin("SCOP");
    w.Property(0x5212ABEEu, {V(100.0f)});
    // Position passes an empty slot and its own value key, while size and color both start from a
    // slot of 0 and share one value key, with one value per key for size and four for color.
    Chain(w, HashName("position"), {}, 0x9D9F16F0u, {V(0), V(1), V(0)}, {V(1), V(0), V(0)}, {V(0), V(-1), V(0)});
    Chain(w, HashName("size"), {V(0.0f)}, 0x4CFD5078u, {V(1.0f)}, {V(1.5f)}, {V(2.0f)});
    Chain(w, HashName("color"), {V(0.0f)}, 0x4CFD5078u, {V(255), V(128), V(0), V(255)}, {V(128), V(128), V(128), V(200)},
          {V(64), V(64), V(64), V(100)});
    w.End();
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

// Construction order matters: the effects are started and the level is read before the class is
// looked up, and the emitters are placed before the schedules run.
struct World {
    World() {
        StartBenchEffects();
        // Kept in a member so that the pointer given to the stream stays valid for as long as the
        // world exists.
        bytes = Level();
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ReadLevelStream(stream);
        camera.SetMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -10, 1));
        SetCurrentCamera(&camera);
        OvEffectClass* cls = OvEffectClass::Find(HashName("bench_puffs"));
        // All points are stored before any address is taken, because a growing vector would move
        // them and leave earlier pointers dangling. They form a 10 by 10 grid: i = 37 gives (2,
        // -2, 0).
        for (int i = 0; i < kEmitters; ++i) {
            points.push_back(Vector3(static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) - 5.0f, 0.0f));
        }
        // If the class is not found, no emitter is added; the regenerated benchmark then draws too
        // few particles and reports an error instead of a time.
        for (int i = 0; i < kEmitters; ++i)
            if (auto* e = static_cast<ParticleEmitterObject*>(cls != nullptr ? cls->CreateInstance() : nullptr)) {
                e->PlaceAtPointUpright(&points[i], false);
                emitters.push_back(e);
            }
        // Fifteen steps of 1/30 s. The benchmarks do not run the schedules again, so the timed
        // frames draw the emitters without advancing them through the scheduler.
        for (int f = 0; f < 15; ++f) RunThreadSchedules(true, false, 1.0f / 30.0f);   // half a second in
    }
    std::vector<uint8_t> bytes;
    RedCamera camera;
    std::vector<Vector3> points;
    std::vector<ParticleEmitterObject*> emitters;
};

World& The() {
    static World w;
    return w;
}

void BM_RegeneratedFrame(benchmark::State& state) {
    World& w = The();
    uint32_t drawn = 0;
    for (auto _ : state) {
        BeginFrame();
        BeginScene();
        // Reset each frame, so the count read after the draws covers this frame alone.
        ParticleEmitterObject::ResetDrawnParticleCount();
        for (ParticleEmitterObject* e : w.emitters) e->Draw(0, 1.0f, 0);
        drawn = ParticleEmitterObject::GetDrawnParticleCount();
        EndScene();
        EndFrame();
        benchmark::DoNotOptimize(drawn);
    }
    // The expected total is 100 x 127 = 12,700. Checking it after the loop keeps a frame that drew
    // less from passing as a fast one.
    if (drawn != static_cast<uint32_t>(kEmitters * kParticles)) {
        std::fprintf(stderr, "drawn %u of %d\n", drawn, kEmitters * kParticles);
        state.SkipWithError("not every particle was drawn");
    }
}
BENCHMARK(BM_RegeneratedFrame)->Unit(benchmark::kMicrosecond);

struct Stored {
    Vector3 position, velocity;
    float size, rotation;
    uint32_t colour;
};

// Advances particles held in memory and submits them, as the baseline. Their state carries over
// from one iteration to the next, so the additions are real work each frame.
void BM_StoredFrame(benchmark::State& state) {
    // Called for its setup alone: the camera and effects must exist even if this benchmark is the
    // only one selected.
    The();
    std::vector<Stored> particles(static_cast<size_t>(kEmitters * kParticles));
    for (size_t i = 0; i < particles.size(); ++i)
        particles[i] = {Vector3(static_cast<float>(i % 97) * 0.1f, 0.0f, 5.0f), Vector3(0.0f, 1.0f, 0.1f), 1.0f, 0.0f,
                        0x80FF8000u};
    const float dt = 1.0f / 30.0f;
    for (auto _ : state) {
        BeginFrame();
        BeginScene();
        for (int e = 0; e < kEmitters; ++e) {
            RedParticleRenderer::BeginBatch(0, 0, 0);
            for (int k = 0; k < kParticles; ++k) {
                // Each emitter owns a consecutive run of 127 entries: e = 2, k = 5 is index 259.
                Stored& p = particles[static_cast<size_t>(e * kParticles + k)];
                p.position = p.position + p.velocity * dt;
                p.size += 0.01f * dt;
                RedParticleRenderer::AddParticle(0, p.position, p.colour, p.size, p.rotation,
                                                 RedParticleRenderer::kWholeTexture, Vector3(1, 0, 0), Vector3(0, 1, 0));
            }
            // Flushes once per emitter, so a batch is submitted before the next begins.
            RedParticleRenderer::Flush();
        }
        EndScene();
        EndFrame();
        benchmark::DoNotOptimize(particles.data());
    }
}
BENCHMARK(BM_StoredFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Builds the world before any benchmark starts, which keeps level loading and the warm-up
    // steps out of the times.
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    // The stored time is the numerator, so higher is better for regeneration: 0.25 means a
    // regenerated frame takes four times as long as a stored one.
    times.PrintRatio("stored / regenerated particles (aim >= 0.25)", "BM_StoredFrame", "BM_RegeneratedFrame");
    const double frame = times.Of("BM_RegeneratedFrame");
    // The factor 1e-6 takes the time as microseconds, matching the benchmark's unit, so the two
    // must change together. A frame of 1000 gives 1000 x 1e-6 x 30 = 0.03.
    if (frame > 0.0) std::printf("regenerated frame / (1/30 s) (aim < 0.05): %.4f\n", frame * 1e-6 * 30.0);
    benchmark::Shutdown();
    ClearAllThreadSchedules();
    return 0;
}
