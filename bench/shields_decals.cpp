// Shields and decals in one view on the headless null device: 32 shield
// bubbles drawn through their scene objects and 200 decals of one class
// batched by the decal manager, against submitting the same 32 meshes and one
// prebuilt strip of the 200 decals (aim: at most 1.5). The two halves are also
// timed apart (shields, decals, each against its own prebuilt submits) to show
// which one is over. Prints the ratios from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "BenchEffects.h"
#include "BenchmarkTimes.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcShieldShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/core/LevelLoader.h"
#include "Source/effects/DecalClass.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/DecalManager.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/ShieldEffect.h"
#include "Source/effects/ShieldEffectClass.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"
#include "base/ThreadScheduler.h"

namespace {

using V = ChunkWriter::Value;
constexpr int kShields = 32;
constexpr int kDecals = 200;

std::vector<uint8_t> Level() {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("bench_shield"));
    w.Property(HashName("Shield"), {V("bench_shield")});
    w.Begin("SCOP");
    w.Property(HashName("radius"), {V(3.0f)});
    w.Property(0x08AAB3AAu, {V(0.0f)});   // fade-in time: full at once
    w.End();
    w.End();
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("bench_scorch"));
    w.Property(HashName("Decal"), {V("bench_scorch")});
    w.Begin("SCOP");
    w.Property(HashName("texture"), {V("bench_scorch")});
    w.Property(HashName("MaxDecals"), {V(static_cast<float>(kDecals))});
    w.Property(HashName("LifeTime"), {V(1e6f)});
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
        camera.SetMatrix(Matrix4::Identity());   // looking along -z
        camera.SetProjection(0.5f, 1000.0f, 1.2f, 1.333f);
        SetCurrentCamera(&camera);
        shieldClass = static_cast<ShieldEffectClass*>(OvEffectClass::Find(HashName("bench_shield")));
        decalClass = static_cast<DecalClass*>(OvEffectClass::Find(HashName("bench_scorch")));
        if (shieldClass == nullptr || decalClass == nullptr || DecalManager::Get() == nullptr) return;
        // Positions the optimiser cannot see: drawn from the game's generator.
        g_GameRandom.Seed(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
        points.resize(kShields);
        for (int i = 0; i < kShields; ++i) {
            points[i] = Vector3(RandomAround(0.0f, 60.0f), 0.0f, -20.0f - 40.0f * RandomFloat());
            auto* s = static_cast<ShieldEffect*>(shieldClass->CreateInstance());
            if (s == nullptr) return;
            s->PlaceAtPointUpright(&points[i], false);
            s->Activate();
            shields.push_back(s);
        }
        const uint16_t strip[4] = {0, 1, 2, 3};
        for (int i = 0; i < kDecals; ++i) {
            const Vector3 c(RandomAround(0.0f, 80.0f), 0.0f, -10.0f - 70.0f * RandomFloat());
            const DecalVertex quad[4] = {{c.x - 1, 0, c.z - 1, 0, 0, 0}, {c.x + 1, 0, c.z - 1, 0, 1, 0},
                                         {c.x - 1, 0, c.z + 1, 0, 0, 1}, {c.x + 1, 0, c.z + 1, 0, 1, 1}};
            if (decalClass->AddDecal(c, 1.5f, quad, 4, strip, 4) == nullptr) return;
        }
        // The same geometry prebuilt: each shield's matrix and one strip of the 200 quads with their joins.
        for (ShieldEffect* s : shields) matrices.push_back(s->GetWorldMatrix());
        prebuilt = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, DecalClass::kVertexFormat, sizeof(DecalVertex),
                                          4 * kDecals, 6 * kDecals, false);
        if (prebuilt == nullptr) return;
        auto* v = static_cast<DecalVertex*>(prebuilt->LockVertices());
        uint16_t* x = prebuilt->LockIndices();
        if (v == nullptr || x == nullptr) return;
        uint32_t base = 0;
        for (KtlList<Decal>::Iterator it(decalClass->decals); Decal* d = it.Get(); it.Next()) {
            for (uint32_t k = 0; k < d->vertexCount; ++k) v[base + k] = d->vertices[k];
            *x++ = static_cast<uint16_t>(base);
            for (uint32_t k = 0; k < d->indexCount; ++k) *x++ = static_cast<uint16_t>(base + d->indices[k]);
            *x++ = static_cast<uint16_t>(base + d->indices[d->indexCount - 1]);
            base += d->vertexCount;
        }
        prebuilt->UnlockIndices();
        prebuilt->UnlockVertices();
        ready = true;
    }

    std::vector<uint8_t> bytes;
    RedCamera camera;
    ShieldEffectClass* shieldClass = nullptr;
    DecalClass* decalClass = nullptr;
    std::vector<Vector3> points;
    std::vector<ShieldEffect*> shields;
    std::vector<Matrix4> matrices;
    pcRedPrimitive* prebuilt = nullptr;
    bool ready = false;
};

World& The() {
    static World w;
    return w;
}

// The four parts a frame may hold: the game's shields or decals, or the same meshes and strip submitted prebuilt.
void DrawShields(World& w) {
    for (ShieldEffect* s : w.shields) s->Render(0, 1.0f, 0);
    benchmark::DoNotOptimize(w.shields.back()->GetShader()->animation_[2]);
}
void DrawDecals(World& w) {
    DecalManager::Get()->Render(0);
    benchmark::DoNotOptimize(w.decalClass->vertexTotal);
}
void SubmitShieldsPrebuilt(World& w) {
    for (size_t i = 0; i < w.shields.size(); ++i)
        SubmitPrimitive(w.shieldClass->mesh, w.shields[i]->GetShader(), &w.matrices[i], 0xFFFFFFFFu, 0, nullptr, 0,
                        nullptr);
}
void SubmitDecalsPrebuilt(World& w) {
    SubmitPrimitive(w.prebuilt, w.decalClass->renderState, &IdentityMatrix, 0xFFFFFFFFu, DecalManager::kDrawFlags,
                    nullptr, 0, nullptr);
    benchmark::DoNotOptimize(w.prebuilt->vertexCount_);
}

// Frames of the given parts: the dynamic ranges start again at each, as every frame.
template <class... Parts>
void Frames(benchmark::State& state, Parts... parts) {
    World& w = The();
    for (auto _ : state) {
        BeginFrame();
        (parts(w), ...);
        FlushDrawQueues();
        EndFrame();
    }
}

void BM_ShieldsAndDecals(benchmark::State& state) { Frames(state, DrawShields, DrawDecals); }
BENCHMARK(BM_ShieldsAndDecals)->Unit(benchmark::kMicrosecond);
void BM_PrebuiltSubmits(benchmark::State& state) { Frames(state, SubmitShieldsPrebuilt, SubmitDecalsPrebuilt); }
BENCHMARK(BM_PrebuiltSubmits)->Unit(benchmark::kMicrosecond);

// The halves apart: the shields alone and the decals alone, each against its own prebuilt submits.
void BM_Shields(benchmark::State& state) { Frames(state, DrawShields); }
BENCHMARK(BM_Shields)->Unit(benchmark::kMicrosecond);
void BM_ShieldsPrebuilt(benchmark::State& state) { Frames(state, SubmitShieldsPrebuilt); }
BENCHMARK(BM_ShieldsPrebuilt)->Unit(benchmark::kMicrosecond);
void BM_Decals(benchmark::State& state) { Frames(state, DrawDecals); }
BENCHMARK(BM_Decals)->Unit(benchmark::kMicrosecond);
void BM_DecalStripPrebuilt(benchmark::State& state) { Frames(state, SubmitDecalsPrebuilt); }
BENCHMARK(BM_DecalStripPrebuilt)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!The().ready) {
        std::printf("the benchmark's shields and decals were not made\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("32 shields and 200 decals drawn / the same meshes and strip submitted prebuilt (aim: at most 1.5)",
                     "BM_ShieldsAndDecals", "BM_PrebuiltSubmits");
    times.PrintRatio("the 32 shields alone / their meshes submitted prebuilt", "BM_Shields", "BM_ShieldsPrebuilt");
    times.PrintRatio("the 200 decals alone / their strip submitted prebuilt", "BM_Decals", "BM_DecalStripPrebuilt");
    ClearAllThreadSchedules();
    // The level's effects go, as at an unload: the shields, the decals and their managers.
    if (The().prebuilt != nullptr) The().prebuilt->Release();
    The().shields.clear();
    DestroyAllEffects();
    return 0;
}
