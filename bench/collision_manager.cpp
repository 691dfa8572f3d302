// One collision-manager frame with 64, 256 and 1,024 moving units among 5,000
// static bodies, and ray casts into the same world through the grid's ray
// walk and the objects' ray tests. Prints the time per moving object and per
// ray, and how they grow with the count (ratios to the smallest count), from
// Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/TreeGrid.h"
#include "Source/world/TerrainHeightField.h"
#include "support/CollisionTestWorld.h"

namespace {

using collision_test::BoxModel;
using collision_test::Placed;
using collision_test::SphereModel;

constexpr int kStatics = 5000;
constexpr float kArea = 400.0f;   // statics and units within -200 .. 200 on x and z

// Passed to QueryRay as the base context and cast back in RayCallback. remaining is the length
// still open to hits: it starts at the full ray length and shrinks with each hit, so hit ends up
// as the nearest object.
struct RayCast : TreeGridContext {
    Vector3 origin, direction;
    float remaining = 0.0f;
    CollisionObject* hit = nullptr;
};

// Finds the nearest hit without sorting. RayTest gives a fraction of the length it was handed, and
// 1 or more counts as a miss. With remaining at 50, a fraction of 0.4 leaves 20; the next object
// is tested over those 20 only, and 0.5 there leaves 10.
bool RayCallback(TreeGridObject* entry, TreeGridContext* context, float*) {
    auto* ray = static_cast<RayCast*>(context);
    auto* object = static_cast<CollisionObject*>(entry);
    const float f = object->RayTest(ray->origin, ray->direction, ray->remaining, nullptr, nullptr, false, 0.0f);
    if (f < 1.0f) {
        ray->hit = object;
        ray->remaining *= f;
    }
    // The same answer after a hit, since the first object met need not be the nearest.
    return true;
}

// The manager over +-1024 with every object near (the full cost) and the statics.
struct World {
    World() : random(12345), coord(-kArea * 0.5f, kArea * 0.5f), unit(-1.0f, 1.0f) {
        UnloadTerrainData();
        CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024));
        // The farthest corner of the area is about 283 from the view position, far inside this
        // limit.
        SetMaxCollisionDistance(100000.0f);
        const Vector3 view(0, 0, 0);
        SetCollisionViewPositions(&view, 1);
        for (int i = 0; i < kStatics; ++i) {
            const bool box = (i & 1) == 0;
            // 1.74 is just above the square root of 3 (1.732), the length of the vector given to
            // BoxModel; 1.5 equals the ball model's radius.
            statics.push_back(std::make_unique<Placed>(box ? boxModel.get() : ballModel.get(),
                                                       Vector3(coord(random), 0.0f, coord(random)), box ? 1.74f : 1.5f));
            statics.back()->RegisterAsStatic();
        }
    }

    std::unique_ptr<CollisionModel> boxModel = BoxModel(Vector3(1.0f, 1.0f, 1.0f));
    std::unique_ptr<CollisionModel> ballModel = SphereModel(1.5f);
    std::unique_ptr<CollisionModel> soldierModel = SphereModel(0.5f);
    // Declared after the models, so any bodies left here are destroyed before the models they
    // point to.
    std::vector<std::unique_ptr<Placed>> statics;
    std::mt19937 random;
    std::uniform_real_distribution<float> coord;
    std::uniform_real_distribution<float> unit;
};

// Built on the first call and shared by both benchmarks, random stream included, so the positions
// one benchmark draws depend on what ran before it.
World& TheWorld() {
    static World world;
    return world;
}

// One frame (Run) after every unit took a small random step.
void BM_ManagerRun(benchmark::State& state) {
    World& w = TheWorld();
    // Must follow TheWorld(), whose constructor creates the manager dereferenced here.
    CollisionManager& manager = *GetCollisionManager();
    std::vector<std::unique_ptr<Placed>> units;
    for (int64_t i = 0; i < state.range(0); ++i) {
        units.push_back(std::make_unique<Placed>(w.soldierModel.get(), Vector3(w.coord(w.random), 0.0f, w.coord(w.random)),
                                                 0.5f));
        units.back()->RegisterAsUnit();
    }
    manager.Run(0.033f);   // settle the spawn overlaps
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& u : units) {
            const Vector3 p = u->GetPosition();
            // A step of at most 0.3 on each axis. The clamp keeps units among the statics, and
            // setting y to 0 drops any height gained in the last frame.
            u->SetPosition(Vector3(std::clamp(p.x + w.unit(w.random) * 0.3f, -200.0f, 200.0f), 0.0f,
                                   std::clamp(p.z + w.unit(w.random) * 0.3f, -200.0f, 200.0f)));
        }
        state.ResumeTiming();
        manager.Run(0.033f);
        benchmark::DoNotOptimize(units.front()->GetPosition());
    }
}
BENCHMARK(BM_ManagerRun)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

// Ray casts of 50 units through the grid's ray walk.
void BM_RayCasts(benchmark::State& state) {
    World& w = TheWorld();
    CollisionManager& manager = *GetCollisionManager();
    std::vector<RayCast> rays(static_cast<size_t>(state.range(0)));
    for (RayCast& r : rays) {
        r.classMask = 0xBE;
        r.origin = Vector3(w.coord(w.random), w.unit(w.random) * 2.0f, w.coord(w.random));
        // A tenth of the vertical spread keeps the rays nearly level, along the layer where the
        // bodies stand.
        Vector3 d(w.unit(w.random), w.unit(w.random) * 0.1f, w.unit(w.random));
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        r.direction = len > 0.0f ? d / len : Vector3(1, 0, 0);
    }
    int hits = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter reports the hits of one pass and not a sum over
        // iterations.
        hits = 0;
        for (RayCast& r : rays) {
            // The callback shortened this in the last pass; it must match the 50 used for the
            // ray's end below.
            r.remaining = 50.0f;
            r.hit = nullptr;
            manager.GetGrid()->QueryRay(r.origin, r.origin + r.direction * 50.0f, RayCallback, &r);
            hits += r.hit != nullptr;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_RayCasts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    const double perUnit[3] = {times.Of("BM_ManagerRun/64") / 64, times.Of("BM_ManagerRun/256") / 256,
                               times.Of("BM_ManagerRun/1024") / 1024};
    const double perRay[2] = {times.Of("BM_RayCasts/10000") / 10000, times.Of("BM_RayCasts/100000") / 100000};
    std::printf("Run: %.3f / %.3f / %.3f us per moving unit (64 / 256 / 1024 units)\n", perUnit[0], perUnit[1],
                perUnit[2]);
    if (perUnit[0] > 0.0) {
        // A per-unit ratio of 2.00 for 1024/64 would mean 32 times the total time for 16 times the
        // units.
        std::printf("per-unit time ratio 256/64: %.2f, 1024/64: %.2f (1.00 = linear total cost)\n",
                    perUnit[1] / perUnit[0], perUnit[2] / perUnit[0]);
    }
    if (perRay[0] > 0.0) std::printf("per-ray time ratio 100000/10000: %.2f\n", perRay[1] / perRay[0]);
    // The manager is null here if a filter kept every benchmark, and so TheWorld(), from running.
    if (CollisionManager* m = GetCollisionManager(); m != nullptr) {
        std::printf("far-mask spills: %u, sub-step clamps: %u\n", m->GetFarMaskSpillCount(), m->GetSubStepClampCount());
    }
    // The world is a static that outlives main, so its bodies are released here, before the
    // manager they are registered with.
    TheWorld().statics.clear();
    DestroyCollisionManager();
    return 0;
}
