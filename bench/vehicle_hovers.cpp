// Hovers at rest. One ratio from Google Benchmark's times: one frame of 32
// ray hovers over flat ground (each hover's Run and its UpdateAfterCollision,
// as its two threads make them) against the same 32 hover rays cast by
// CollisionRayCast alone (aim at most 3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchTerrain.h"
#include "BenchmarkTimes.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/world/EntityTerrain.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"

namespace {

constexpr int kHovers = 32;
constexpr int kGrid = 64;
constexpr float kCell = 2.0f;
constexpr float kDt = 1.0f / 30.0f;

struct Fixture {
    std::unique_ptr<EntityTerrain> terrain;
    std::unique_ptr<EntityHoverClass> root, cls;
    std::vector<EntityHover*> hovers;

    Fixture() {
        SetupLevelHeaps(false);
        const std::vector<float> heights(static_cast<size_t>(kGrid) * kGrid, 0.0f);
        if (!LoadBenchTerrain(kGrid, kCell, heights)) std::printf("terrain not loaded\n");
        CreateCollisionManager(Vector3(-256, 0, -256), Vector3(256, 0, 256));
        terrain = std::make_unique<EntityTerrain>();
        root = std::make_unique<EntityHoverClass>(HashName("hover"));
        cls.reset(static_cast<EntityHoverClass*>(root->CreateDerivedClass(HashName("bench_hover"))));
        for (int i = 0; i < kHovers; ++i) {
            EntityDesc d;
            d.placement.Row(3) = Vector3(4.0f * (i % 8) - 16.0f, 0.0f, 4.0f * (i / 8) - 8.0f);
            auto* h = static_cast<EntityHover*>(cls->CreateObject(d));
            if (h == nullptr) continue;
            h->StopThreads();   // the benchmark runs the steps itself
            h->Initialize();
            hovers.push_back(h);
        }
        for (int i = 0; i < 90; ++i) Frame();   // at rest
    }
    bool Frame() {
        bool kept = true;
        for (EntityHover* h : hovers) kept &= h->Run(kDt);
        for (EntityHover* h : hovers) kept &= h->UpdateAfterCollision(kDt);
        return kept;
    }
};

Fixture& The() {
    static Fixture f;
    return f;
}

void BM_HoverFrame(benchmark::State& state) {
    Fixture& f = The();
    for (auto _ : state) benchmark::DoNotOptimize(f.Frame());
}
BENCHMARK(BM_HoverFrame);

// The hover rays by hand: from each hover's centre straight down over ten hover heights and its radius.
void BM_HoverRays(benchmark::State& state) {
    Fixture& f = The();
    for (auto _ : state) {
        float sum = 0.0f;
        for (EntityHover* h : f.hovers) {
            GameObject* self = h;
            Vector3 n;
            const float length = 10.0f * f.cls->hoverHeight + h->GetBoundRadius();
            sum += CollisionRayCast(h->GetBoundCenter(), Vector3(0, -1, 0), length, nullptr, &n, &self, 1, 400, false);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HoverRays);

}  // namespace

int main(int argc, char** argv) {
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("32 hovers' frame / 32 hover rays (aim <= 3)", "BM_HoverFrame", "BM_HoverRays");
    benchmark::Shutdown();
    return 0;
}
