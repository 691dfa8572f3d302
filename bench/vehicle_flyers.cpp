// Flyers in flight. One ratio from Google Benchmark's times: one frame of 32
// flyers flying on their own over flat ground (each flyer's Run and its
// after-collision step, as its two threads make them) against the same 32
// flyers' downward rays of 1024 cast by CollisionRayCast alone (aim at most 5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchTerrain.h"
#include "BenchmarkTimes.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/world/EntityTerrain.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"

namespace {

constexpr int kFlyers = 32;
constexpr int kGrid = 64;
constexpr float kCell = 2.0f;
constexpr float kDt = 1.0f / 30.0f;

struct Fixture {
    std::unique_ptr<EntityTerrain> terrain;
    std::unique_ptr<EntityFlyerClass> root, cls;
    std::vector<EntityFlyer*> flyers;

    Fixture() {
        SetupLevelHeaps(false);
        const std::vector<float> heights(static_cast<size_t>(kGrid) * kGrid, 0.0f);
        if (!LoadBenchTerrain(kGrid, kCell, heights)) std::printf("terrain not loaded\n");
        CreateCollisionManager(Vector3(-256, 0, -256), Vector3(256, 0, 256));
        terrain = std::make_unique<EntityTerrain>();
        root = std::make_unique<EntityFlyerClass>(HashName("flyer"));
        cls.reset(static_cast<EntityFlyerClass*>(root->CreateDerivedClass(HashName("bench_flyer"))));
        cls->SetProperty(EntityFlyerClass::kPropMayFlyEmpty, "1");
        for (int i = 0; i < kFlyers; ++i) {
            EntityDesc d;
            d.placement.Row(3) = Vector3(6.0f * (i % 8) - 24.0f, 40.0f + 2.0f * (i / 8), 6.0f * (i / 8) - 12.0f);
            auto* f = static_cast<EntityFlyer*>(cls->CreateObject(d));
            if (f == nullptr) continue;
            f->StopThreads();   // the benchmark runs the steps itself
            f->Initialize();
            f->InitAsFlying();
            flyers.push_back(f);
        }
        for (int i = 0; i < 30; ++i) Frame();
    }
    bool Frame() {
        bool kept = true;
        for (EntityFlyer* f : flyers) {
            // Kept within the bench's ground: back over the middle when one has flown off it.
            if (f->GetPosition().z > 200.0f) {
                Matrix4 m = f->GetMatrix();
                m.Row(3).z = -200.0f;
                f->SetMatrix(m);
            }
            kept &= f->Run(kDt);
        }
        for (EntityFlyer* f : flyers) kept &= f->GetPostCollision().Run(kDt);
        return kept;
    }
};

Fixture& The() {
    static Fixture f;
    return f;
}

void BM_FlyerFrame(benchmark::State& state) {
    Fixture& f = The();
    for (auto _ : state) benchmark::DoNotOptimize(f.Frame());
}
BENCHMARK(BM_FlyerFrame);

// The flyers' ground rays by hand: from each flyer straight down, 1024 long.
void BM_FlyerRays(benchmark::State& state) {
    Fixture& f = The();
    for (auto _ : state) {
        float sum = 0.0f;
        for (EntityFlyer* fl : f.flyers) {
            GameObject* self = fl;
            Vector3 n;
            sum += CollisionRayCast(fl->GetPosition(), Vector3(0, -1, 0), EntityFlyer::kRayLength, nullptr, &n, &self, 1,
                                    EntityFlyer::kGroundRayMask, false);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FlyerRays);

}  // namespace

int main(int argc, char** argv) {
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("32 flyers' frame / 32 flyer rays (aim <= 5)", "BM_FlyerFrame", "BM_FlyerRays");
    benchmark::Shutdown();
    return 0;
}
