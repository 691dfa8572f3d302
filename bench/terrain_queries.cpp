// Terrain and query costs: GetTerrainHeight against a bilinear lookup in a
// float grid; 50 m rays over hills among 5,000 static bodies with the
// terrain against without it; CollisionGatherInRadius against a walk over
// every object. Prints the ratios after the benchmark table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "BenchTerrain.h"
#include "BenchmarkTimes.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/objects/GameObject.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/TerrainHeightField.h"
#include "Source/world/WorldChunkReaders.h"
#include "base/FileStream.h"

namespace {

// Builds one shared world from a single height function, then times pairs of queries that reach
// comparable results by different routes. Hills fills the float grid handed to the terrain loader
// and also sets the heights of the bodies, ray starts and sample points, so both sides of a pair
// work on the same ground. TheWorld creates it on first use, and main makes that first call before
// the benchmarks so that no set-up is timed. Main then compares the two gathers once, runs the
// benchmarks and looks their times up by name.
constexpr int kGrid = 1024;
constexpr float kCell = 2.0f;
constexpr int kStatics = 5000;
constexpr int kRays = 100000;
constexpr int kPoints = 4096;
constexpr int kGathers = 1000;

float Hills(float x, float z) { return 20.0f + 12.0f * std::sin(0.013f * x) * std::cos(0.017f * z) + 3.0f * std::sin(0.09f * x + 0.05f * z); }

class Body : public CollisionObject {
public:
    // Row 3 of the matrix is what GetPosition returns, so the matrix and the centre are set from
    // the same point. One radius serves as both the bound radius and the grid radius.
    Body(CollisionModel* model, const Vector3& p, float radius, GameObject* owner)
        : CollisionObject(0, model, nullptr, nullptr), owner_(owner) {
        matrix_ = Matrix4::Identity();
        matrix_.Row(3) = p;
        SetCenter(p);
        SetBoundRadius(radius);
        SetGridRadius(radius);
    }
    const Vector3& GetPosition() const override { return matrix_.Row(3); }
    const Matrix4& GetMatrix() const override { return matrix_; }
    GameObject* AsGameObject() override { return owner_; }

private:
    Matrix4 matrix_;
    GameObject* owner_;
};

struct World {
    World() {
        heights.resize(static_cast<size_t>(kGrid) * kGrid);
        // Column i lies at x = 2i - 1024 and row j at z = 2j - 1022, so x runs from -1024 to 1022
        // but z from -1022 to 1024. Bilinear undoes these same offsets and has to change together
        // with them.
        const float x0 = kGrid * kCell * 0.5f, z0 = x0 - kCell;
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i) heights[static_cast<size_t>(j) * kGrid + i] = Hills(i * kCell - x0, j * kCell - z0);
        if (!LoadBenchTerrain(kGrid, kCell, heights)) std::printf("terrain not loaded\n");

        CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024));
        terrain = std::make_unique<EntityTerrain>();
        CollisionPrimitive box;
        box.SetBox(1.0f, 1.0f, 1.0f, -1.0f);
        model.AddBody(new CollisionBodyPrimitive(1, Matrix4::Identity(), 0, box));
        // The fixed seed gives the same world on each run. Bodies, rays and points draw from this
        // one generator in turn, so an extra draw or another kStatics shifts all that follows.
        // Positions stay within 900 on each axis, so a 50 m ray ends at 950 at the furthest, still
        // over the grid.
        std::mt19937 rng(99);
        std::uniform_real_distribution<float> pos(-900.0f, 900.0f), unit(0.0f, 1.0f);
        for (int i = 0; i < kStatics; ++i) {
            const float x = pos(rng), z = pos(rng);
            // The radius 1.74 is just over the square root of 3 (1.732), the distance to the
            // corner of a box reaching 1 out on each axis. The 5,000 bodies share 64 owners, about
            // 78 each.
            bodies.push_back(std::make_unique<Body>(&model, Vector3(x, Hills(x, z) + 1.0f, z), 1.74f,
                                                    &owners[i % 64]));
            bodies.back()->RegisterAsStatic();
        }
        for (int i = 0; i < kRays; ++i) {
            const float x = pos(rng), z = pos(rng);
            const float a = 6.2831853f * unit(rng);
            const Vector3 from(x, Hills(x, z) + 2.0f + 10.0f * unit(rng), z);
            // The slope before normalising runs from level to 0.3 down, so the steepest 50 m ray
            // drops 50 * 0.3 / 1.044, about 14.4 m. Normalising is what makes the 50 passed to the
            // casts a length in metres.
            Vector3 dir(std::cos(a), -0.3f * unit(rng), std::sin(a));
            D3DXVec3Normalize(&dir, &dir);
            rays.push_back({from, dir});
        }
        for (int i = 0; i < kPoints; ++i) {
            const float x = pos(rng), z = pos(rng);
            points.push_back(Vector3(x, Hills(x, z), z));
        }
    }

    // Bilinear lookup in the float grid (the reference for the height query).
    float Bilinear(float x, float z) const {
        // The upper clamp of 1022.999 keeps the cell index at 1022 or less, so the reads of the
        // next column and the next row stay inside the grid. For x = 0, z = 0 this gives gx = 512
        // and gz = 511.
        const float gx = std::fmin(std::fmax((x + kGrid * kCell * 0.5f) / kCell, 0.0f), kGrid - 1.001f);
        const float gz = std::fmin(std::fmax((z + kGrid * kCell * 0.5f - kCell) / kCell, 0.0f), kGrid - 1.001f);
        const int c = static_cast<int>(gx), r = static_cast<int>(gz);
        const float fx = gx - c, fz = gz - r;
        const float* row = &heights[static_cast<size_t>(r) * kGrid + c];
        const float a = row[0] + fx * (row[1] - row[0]);
        const float b = row[kGrid] + fx * (row[kGrid + 1] - row[kGrid]);
        return a + fz * (b - a);
    }

    struct Ray {
        Vector3 from, dir;
    };
    std::vector<float> heights;
    std::unique_ptr<EntityTerrain> terrain;
    // Members are destroyed in reverse order, so the bodies go before the model and the owners
    // they point to. Keep the bodies declared after both.
    CollisionModel model;
    GameObject owners[64];   // bare owners, alive while the bodies are
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<Ray> rays;
    std::vector<Vector3> points;
};

World& TheWorld() {
    static World world;
    return world;
}

float SumHeights() {
    float sum = 0;
    for (const Vector3& p : TheWorld().points) sum += GetTerrainHeight(p.x, p.z);
    return sum;
}
float SumBilinear() {
    float sum = 0;
    for (const Vector3& p : TheWorld().points) sum += TheWorld().Bilinear(p.x, p.z);
    return sum;
}
// The two ray benchmarks differ only in the mask: 0xBE is 0x3E with bit 0x80 added. The count must
// not exceed kRays, the number of rays stored.
float CastRays(uint32_t mask, int count) {
    float sum = 0;
    CollisionObject* hit = nullptr;
    for (int i = 0; i < count; ++i) {
        const World::Ray& r = TheWorld().rays[static_cast<size_t>(i)];
        sum += CollisionRayCast(r.from, r.dir, 50.0f, &hit, nullptr, nullptr, 0, mask, false);
    }
    return sum;
}
// Uses the same rays as CastRays, but this query takes an end point where CollisionRayCast takes a
// direction and a length.
float TerrainOnly(int count) {
    float sum = 0;
    for (int i = 0; i < count; ++i) {
        const World::Ray& r = TheWorld().rays[static_cast<size_t>(i)];
        sum += TerrainRayCast(r.from, r.from + r.dir * 50.0f, 0.1f, 3.0f);
    }
    return sum;
}
// With 5,000 bodies over 1800 by 1800 m, a circle of 21.74 m holds about 2.3 on average, far below
// the 64 slots. The walk has no such cap, so the two counts could part if a gather filled its
// array.
int GatherGrid() {
    GameObject* out[64];
    int n = 0;
    for (int i = 0; i < kGathers; ++i) n += CollisionGatherInRadius(TheWorld().points[static_cast<size_t>(i)], out, 20.0f, 64, nullptr, 0);
    return n;
}
int GatherWalk() {
    int n = 0;
    for (int i = 0; i < kGathers; ++i) {
        const Vector3& c = TheWorld().points[static_cast<size_t>(i)];
        for (const auto& b : TheWorld().bodies) {
            const Vector3 p = b->GetBoundCenter();
            // A body counts when its bound touches the radius: 20 + 1.74 = 21.74. Height is tested
            // apart from the flat distance, so a body 21 m off and 21 m up still counts though it
            // is nearly 30 m away.
            const float reach = 20.0f + b->GetBoundRadius();
            if (std::fabs(p.y - c.y) > reach) continue;   // the gather's box spans the radius in y too
            if ((p.x - c.x) * (p.x - c.x) + (p.z - c.z) * (p.z - c.z) <= reach * reach) ++n;
        }
    }
    return n;
}

void BM_TerrainHeight(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(SumHeights()); }
BENCHMARK(BM_TerrainHeight);
void BM_BilinearGrid(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(SumBilinear()); }
BENCHMARK(BM_BilinearGrid);
void BM_RaysWithTerrain(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(CastRays(0xBE, kRays)); }
// A fixed iteration count makes Google Benchmark append "/iterations:3" to the name, and main's
// lookups spell that suffix out. Change the two together.
BENCHMARK(BM_RaysWithTerrain)->Iterations(3);
void BM_RaysWithoutTerrain(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(CastRays(0x3E, kRays)); }
BENCHMARK(BM_RaysWithoutTerrain)->Iterations(3);
void BM_GatherGrid(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(GatherGrid()); }
BENCHMARK(BM_GatherGrid);
void BM_GatherWalk(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(GatherWalk()); }
BENCHMARK(BM_GatherWalk);
void BM_TerrainRaysOnly(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(TerrainOnly(kRays)); }
BENCHMARK(BM_TerrainRaysOnly)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    TheWorld();
    // A mismatch is only printed; the benchmarks still run, so look for this line before relying
    // on the gather ratio.
    if (GatherGrid() != GatherWalk()) std::printf("MISMATCH: gather and walk disagree\n");
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    // One iteration casts all kRays rays, hence the division: 20,000,000 ns an iteration would
    // print as 200 ns a ray.
    std::printf("terrain ray cast alone: %.0f ns\n", times.Of("BM_TerrainRaysOnly/iterations:3") / kRays);
    times.PrintRatio("height / bilinear float grid (aim <= 2)", "BM_TerrainHeight", "BM_BilinearGrid");
    times.PrintRatio("50 m rays among the statics, with terrain / without (aim <= 1.5)", "BM_RaysWithTerrain/iterations:3",
                     "BM_RaysWithoutTerrain/iterations:3");
    times.PrintRatio("gather in 20 m, grid / walk over every object (aim < 0.05)", "BM_GatherGrid", "BM_GatherWalk");
    return 0;
}
