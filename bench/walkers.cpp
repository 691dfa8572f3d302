// Walkers against soldiers. One ratio from Google Benchmark's times: one frame
// of 16 walkers walking and turning over rolling hills (each walker's Run, the
// collision pass and its physics step, as its two threads make them: the walk
// cycle, two foot probes per leg pair and two terrain probes) against the same
// frame of 16 soldiers running over the same hills (their updates, the
// collision pass that grounds them and their post-collision steps; aim at most
// 6). Each side has a collision world of its own (the primary and secondary
// managers, on the same terrain), so each pass holds only its own units.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSoldierYardstick.h"
#include "BenchWalkerBank.h"
#include "BenchmarkTimes.h"
#include "Source/collision/CollisionManager.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/vehicles/EntityWalker.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/TerrainFixture.h"
#include "base/KtlHandleRef.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr int kUnits = 16;
constexpr float kDt = 1.0f / 30.0f;
constexpr float kSpacing = 12.0f;

float Hills(float x, float z) { return 2.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f); }

struct World {
    EntityWalkerClass walkerRoot{HashName("walker")};
    EntitySoldierClass soldierRoot{HashName("soldier")};
    std::unique_ptr<EntityWalkerClass> walkerClass;
    std::unique_ptr<EntitySoldierClass> trooper;
    std::unique_ptr<EntityTerrain> terrain;
    std::vector<EntityWalker*> walkers;
    std::vector<KtlHandleRef<GameObject>> soldiers;
    int frame = 0;

    World() {
        SetupLevelHeaps(false);
        CreateCollisionManager(Vector3(-512, 0, -512), Vector3(512, 0, 512));
        const Vector3 view(0, 0, 0);
        SetCollisionViewPositions(&view, 1);
        LoadTerrainFromHeights(128, 2.0f, Hills);
        terrain = std::make_unique<EntityTerrain>();
        LoadBenchWalkerBank("bench_walker");
        walkerClass.reset(static_cast<EntityWalkerClass*>(walkerRoot.CreateDerivedClass(HashName("bench_walker"))));
        const std::pair<uint32_t, const char*> lines[] = {
            {0x7CDCCF2Au, "foot_l sphere bench_l_foot 0 0.3 0 0.3"},
            {0x7CDCCF2Au, "foot_r sphere bench_r_foot 0 0.3 0 0.3"},
            {EntityWalkerClass::kPropAnimationBank, "bench_walker"},
            {EntityWalkerClass::kPropLegPairCount, "1"},
            {EntityWalkerClass::kPropLegPair, ""},
            {0x21322ADBu, "foot_l"},
            {0xB62DEB24u, "foot_r"},
            {0x03FD0638u, "bench_l_thigh"},
            {0xC42BE48Du, "bench_r_thigh"},
            {0x86DF0364u, "2"},
            {0x7C8F02C0u, "0.4"},
            {0x7EAB3C84u, "0.3"}};
        for (const auto& [key, value] : lines) walkerClass->SetProperty(key, value);
        walkerClass->Finish();
        trooper.reset(static_cast<EntitySoldierClass*>(soldierRoot.CreateDerivedClass(HashName("bench_trooper"))));
        trooper->SetProperty(GameObjectClass::kPropMaxHealth, "100000");
        trooper->Finish();
        CreateSecondaryCollisionManager();
        for (int i = 0; i < kUnits; ++i) {
            const float x = kSpacing * (i % 4) - 18.0f, z = kSpacing * (i / 4) - 18.0f;
            EntityDesc d;
            d.placement = Matrix4::Identity();
            d.placement.Row(3) = Vector3(x, Hills(x, z) + 2.0f, z);
            if (auto* w = static_cast<EntityWalker*>(walkerClass->CreateObject(d))) {
                w->StopThreads();   // the benchmark runs the steps itself
                w->Initialize();
                walkers.push_back(w);
            }
            d.placement.Row(3) = Vector3(x + 60.0f, Hills(x + 60.0f, z) + 1.0f, z);   // on the hills, clear of the walkers
            d.characterIndex = i;
            SelectSecondaryCollisionManager();
            soldiers.emplace_back(static_cast<EntitySoldier*>(trooper->CreateObject(d)));
            SelectPrimaryCollisionManager();
        }
        if (walkers.size() != kUnits) std::printf("%zu walkers made\n", walkers.size());
        int alive = 0;
        for (int i = 0; i < 60; ++i) {
            WalkerFrame();
            alive = SoldierFrame();
        }
        if (alive != kUnits) std::printf("%d of %d soldiers alive after the warm-up\n", alive, kUnits);
    }
    bool WalkerFrame() {
        ++frame;
        bool kept = true;
        for (int i = 0; i < static_cast<int>(walkers.size()); ++i) {
            SteerSticks(walkers[i], frame, i);
            kept &= walkers[i]->Run(kDt);
        }
        GetCollisionManager()->Run(kDt);
        for (EntityWalker* w : walkers) kept &= w->PhysicsStep(kDt);
        return kept;
    }
    int SoldierFrame() {
        SelectSecondaryCollisionManager();
        const int alive = SoldierYardstickFrame(soldiers, frame, kDt, GetCollisionManager());
        SelectPrimaryCollisionManager();
        return alive;
    }
};

World& The() {
    static World w;
    return w;
}

void BM_WalkerFrame(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) benchmark::DoNotOptimize(w.WalkerFrame());
    state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_WalkerFrame);

void BM_SoldierFrame(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) benchmark::DoNotOptimize(w.SoldierFrame());
    state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_SoldierFrame);

}  // namespace

int main(int argc, char** argv) {
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("16 walkers' frame / 16 soldiers' frame (aim <= 6)", "BM_WalkerFrame", "BM_SoldierFrame");
    benchmark::Shutdown();
    return 0;
}
