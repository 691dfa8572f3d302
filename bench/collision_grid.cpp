// Sphere, box and ray walks of the spatial grid over 5,000 entries against a
// brute-force scan of the same entries with the same shape tests. Prints the
// grid / brute-force time ratios from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/collision/PrimitiveRayTests.h"
#include "Source/collision/TreeGrid.h"

namespace {

constexpr int kEntries = 5000;
constexpr int kQueries = 256;

struct Entry : TreeGridObject {
    explicit Entry(uint32_t mask) : TreeGridObject(mask) {}
};

// Carries the class mask into a walk and the number of hits out of it.
struct Counter : TreeGridContext {
    int found = 0;
};

// Returns true for every entry so that the walk goes on to the end; the total has to match a full
// scan. The cast holds because each query here passes a Counter.
bool Count(TreeGridObject*, TreeGridContext* context, float*)
{
    ++static_cast<Counter*>(context)->found;
    return true;
}

// A sphere query uses a as its center with the radius; a ray query uses the segment from a to b
// and ignores the radius.
struct Query {
    Vector3 a, b;
    float radius;
};

// A world of +-1024 like a mission's, entries of soldier to building size.
struct World {
    // The grid's first argument is a 64th of the 2,048-unit width, less a thousandth: 31.968.
    World()
        : entries(), grid(2048.0f * 0.015625f * 0.999f, Vector3(-1024, -100, -1024), Vector3(1024, 100, 1024))
    {
        // A fixed seed repeats the same sequence in each run. Entries and queries draw from this
        // one generator, so an added draw changes everything after it.
        std::mt19937 rng(2024);
        std::uniform_real_distribution<float> pos(-1000.0f, 1000.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < kEntries; ++i) {
            // The masks cycle through 1, 2, 4, 8 and 16. A deque keeps its elements in place as it
            // grows, so the pointers given to the grid stay valid.
            entries.emplace_back(1u << (i % 5));
            // About one entry in ten is large, with r from 5 to 25; the others have r from 0.5 to
            // 2.
            const float r = unit(rng) < 0.1f ? 5.0f + 20.0f * unit(rng) : 0.5f + 1.5f * unit(rng);
            grid.Insert(&entries.back(), Vector3(pos(rng), 10.0f * unit(rng), pos(rng)), 2.0f * r, 2.0f * r);
        }
        for (int i = 0; i < kQueries; ++i) {
            const Vector3 a(pos(rng), 2.0f, pos(rng));
            // A random heading over the full circle gives a level segment 20 to 100 units long.
            // Its end may pass the grid's bounds: x = 1000 plus 100 is 1100.
            const float angle = 6.2831853f * unit(rng);
            const float length = 20.0f + 80.0f * unit(rng);
            queries.push_back({a, a + Vector3(std::cos(angle), 0.0f, std::sin(angle)) * length, 5.0f + 25.0f * unit(rng)});
        }
    }

    int GridSpheres()
    {
        Counter c;
        // 0x1E accepts the masks 2, 4, 8 and 16 and rejects 1, so 4,000 of the 5,000 entries can
        // be hit.
        c.classMask = 0x1E;
        // One counter serves all queries, so an entry touched by three of them adds three, just as
        // in the brute-force scan.
        for (const Query& q : queries) grid.QuerySphere(q.a, q.radius, Count, &c);
        return c.found;
    }
    // Reads the bounds from the entries themselves, so both ways test the same spheres.
    int BruteSpheres() const
    {
        int found = 0;
        for (const Query& q : queries)
            for (const Entry& e : entries)
                if ((e.GetClassMask() & 0x1E) && SpheresOverlap(e.GetBoundCenter(), q.a, e.GetBoundRadius(), q.radius))
                    ++found;
        return found;
    }
    int GridRays()
    {
        Counter c;
        c.classMask = 0x1E;
        for (const Query& q : queries) grid.QueryRay(q.a, q.b, Count, &c);
        return c.found;
    }
    int BruteRays() const
    {
        int found = 0;
        for (const Query& q : queries) {
            const Vector3 d = q.b - q.a;
            // The length is at least about 20 by construction, so the division below never meets
            // zero.
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            const Vector3 dir = d / length;
            for (const Entry& e : entries)
                if ((e.GetClassMask() & 0x1E) &&
                    SegmentTouchesSphere(e.GetBoundCenter(), q.a, e.GetBoundRadius(), dir, length))
                    ++found;
        }
        return found;
    }

    std::deque<Entry> entries;   // outlives the grid, which detaches them
    TreeGrid grid;
    std::vector<Query> queries;
};

World& TheWorld()
{
    static World world;
    return world;
}

void BM_GridSphere(benchmark::State& state)
{
    // One iteration is a full round of 256 queries; counting them as items makes the reported rate
    // one per query.
    for (auto _ : state) benchmark::DoNotOptimize(TheWorld().GridSpheres());
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GridSphere);

void BM_BruteSphere(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(TheWorld().BruteSpheres());
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_BruteSphere);

void BM_GridRay(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(TheWorld().GridRays());
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GridRay);

void BM_BruteRay(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(TheWorld().BruteRays());
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_BruteRay);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    World& w = TheWorld();
    // Building the world and comparing the totals happen before the timing. A mismatch is printed,
    // and the benchmarks still run.
    if (w.GridSpheres() != w.BruteSpheres() || w.GridRays() != w.BruteRays())
        std::printf("MISMATCH: grid and brute force disagree\n");
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    std::printf("%d entries, %d queries per round\n", kEntries, kQueries);
    times.PrintRatio("sphere walk, grid / brute force", "BM_GridSphere", "BM_BruteSphere");
    times.PrintRatio("ray walk, grid / brute force", "BM_GridRay", "BM_BruteRay");
    return 0;
}
