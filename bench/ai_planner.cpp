// The planner obstacles and the path planner: a straight-way test through the
// obstacle grid against testing every one of 512 obstacles spread over 2 km,
// and one slice of a search round a wall of 20 boxes as a share of a 33.3 ms
// frame.
#include <benchmark/benchmark.h>

#include "BenchmarkTimes.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/PathPlanner.h"
#include "Source/ai/UnitController.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Controllable.h"

#include <cstdio>
#include <new>
#include <vector>

namespace {

// A bare unit at the origin, there only so that a UnitController has something to control while it
// asks for paths.
class BenchUnit : public Controllable {
public:
    BenchUnit() : Controllable(nullptr, -1) {}
    const Matrix4& GetMatrix() const override { return matrix_; }
    void UpdateAI(float) override {}

private:
    Matrix4 matrix_ = Matrix4::Identity();
};

// A placement without rotation: row 3 holds the translation, and the height stays 0.
Matrix4 At(float x, float z) {
    Matrix4 m = Matrix4::Identity();
    m.m[3][0] = x;
    m.m[3][2] = z;
    return m;
}

// 512 boxes of 1 to 5 m; with `everyLevel`, six of them are 12 to 360 m
// across, so every level of the grid holds an obstacle.
struct Field {
    explicit Field(bool everyLevel) {
        // The registry, the world extent and the AI services are set up in this order before the
        // first obstacle is created.
        ControllerRegistry::Create();
        SetWorldExtent(1024);
        SetupAI();
        uint32_t seed = 12345;
        // Takes the top 24 bits of the generator and divides by 2 to the 24th, giving values from
        // 0 up to but not including 1. A float holds 24 bits exactly, so none rounds up to 1. The
        // fixed seed gives both segment benchmarks the same field, so their times can be compared.
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        if (everyLevel) {
            for (float across : {12.0f, 24.0f, 48.0f, 90.0f, 180.0f, 360.0f}) {
                // Half sizes: 12 across gives 6, 2, 6. The fourth number passed with them is the
                // vector's length, the distance from the centre to a corner, here about 8.7.
                const Vector3 size(0.5f * across, 2.0f, 0.5f * across);
                if (Obstacle* o = CreateBarrierObstacle(At(-900.0f + across, 900.0f - across),
                                                        Vector4(size, D3DXVec3Length(&size)), 0x1F, 9000u + static_cast<uint32_t>(all.size())))
                    all.push_back(o);
            }
        }
        // Fills up to 512 whatever is already there, so with the six large boxes only 506 small
        // ones are added. The last argument then runs from 106 to 611, clear of the values from
        // 9000 used above.
        while (all.size() < 512) {
            const uint32_t i = static_cast<uint32_t>(all.size());
            const Vector3 size(1.0f + 4.0f * next(), 2.0f, 1.0f + 4.0f * next());
            // A failed creation must leave the loop: the list would not grow and the condition
            // would stay true for ever. BM_SegmentThroughGrid reports a field that came out short.
            if (Obstacle* o = CreateBarrierObstacle(At(next() * 2000.0f - 1000.0f, next() * 2000.0f - 1000.0f),
                                                    Vector4(size, D3DXVec3Length(&size)), 0x1F, 100 + i))
                all.push_back(o);
            else
                break;
        }
        // Segments of 20 to 60 m anywhere in the field.
        for (int i = 0; i < 256; ++i) {
            const Vector3 a(next() * 1900.0f - 950.0f, 0.0f, next() * 1900.0f - 950.0f);
            // The end lies 20 to 60 further along x and up to 20 to either side in z, so no
            // segment has zero length.
            const Vector3 b(a.x + 20.0f + 40.0f * next(), 0.0f, a.z + 40.0f * next() - 20.0f);
            segments.push_back({a, b});
        }
    }
    ~Field() {
        CleanupAI();
        ControllerRegistry::Clear();
    }
    std::vector<Obstacle*> all;
    std::vector<std::pair<Vector3, Vector3>> segments;
};

void BM_SegmentThroughGrid(benchmark::State& state) {
    Field f(state.range(0) != 0);
    size_t i = 0;
    int blocked = 0;
    for (auto _ : state) {
        // Masking with 255 goes round the 256 segments. It works only while their number is a
        // power of two and the mask is one less.
        const auto& s = f.segments[i++ & 255];
        // The radius 0.5 and mask 0x1 must match those in BM_SegmentAgainstAll, or the two would
        // answer different questions.
        blocked += IsSegmentBlocked(s.first, s.second, 0.5f, 0x1, ObstacleExclusion(), false) ? 1 : 0;
        benchmark::DoNotOptimize(blocked);
    }
    if (f.all.size() != 512) state.SkipWithError("the field is not full");
}
BENCHMARK(BM_SegmentThroughGrid)->Arg(0)->Arg(1);

void BM_SegmentAgainstAll(benchmark::State& state) {
    Field f(state.range(0) != 0);
    size_t i = 0;
    int blocked = 0;
    for (auto _ : state) {
        const auto& s = f.segments[i++ & 255];
        // The segment is prepared once for all the obstacles, so this setup is not counted 512
        // times against the plain search.
        const ObstacleSegment seg = ObstacleSegment::Make(s.first, s.second);
        bool hit = false;
        // Stops at the first hit, since only yes or no is wanted. A clear way is the dearest case
        // and tests the whole list.
        for (const Obstacle* o : f.all)
            if (o->Blocks(0x1) && o->IntersectSegment(seg, 0.5f, nullptr, nullptr, nullptr, nullptr)) {
                hit = true;
                break;
            }
        blocked += hit ? 1 : 0;
        benchmark::DoNotOptimize(blocked);
    }
}
BENCHMARK(BM_SegmentAgainstAll)->Arg(0)->Arg(1);

void BM_SliceRoundAWall(benchmark::State& state) {
    ControllerRegistry::Create();
    SetWorldExtent(1024);
    SetupAI();
    // Centres run from -38 to 38 in steps of 4 and each box reaches 2 to either side, so
    // neighbours touch and the wall is closed from -40 to 40. The request at x 3 meets the box
    // centred on 2 and has to go round an end.
    for (int i = 0; i < 20; ++i) {
        const Vector3 size(2.0f, 2.0f, 1.0f);
        CreateBarrierObstacle(At(-38.0f + 4.0f * float(i), 0.0f), Vector4(size, D3DXVec3Length(&size)), 0x1F, 10 + i);
    }
    BenchUnit unit;
    auto* ai = new (std::nothrow) UnitController(&unit);
    unit.SetController(ai, true);
    int delivered = 0;
    for (auto _ : state) {
        // A new request is made only when the planner has nothing left to do, with the clock
        // stopped so that just the slices are timed. One search may spread over several
        // iterations.
        if (IsPlannerIdle()) {
            state.PauseTiming();
            RequestPath(ai, Vector3(3.0f, 0.0f, 40.0f), 0.5f, Vector3(3.0f, 0.0f, -40.0f), 0x1, 0, ObstacleExclusion());
            ++delivered;
            state.ResumeTiming();
        }
        PlanPathsTimeSliced(1.0f);
        benchmark::ClobberMemory();
    }
    // The controller that made the requests is released before the AI services are cleaned up, and
    // the registry goes last.
    unit.ClearController();
    CleanupAI();
    ControllerRegistry::Clear();
    // The count is of requests made, not of paths found.
    if (delivered == 0) state.SkipWithError("no search ran");
}
BENCHMARK(BM_SliceRoundAWall)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    // The time is in microseconds, as registered above, so 100 us would print as 0.3% of the
    // frame.
    const double slice = times.Of("BM_SliceRoundAWall");
    times.PrintRatio("IsSegmentBlocked through the grid / against all 512 (aim below 0.05)", "BM_SegmentThroughGrid/0",
                     "BM_SegmentAgainstAll/0");
    times.PrintRatio("  the same with an obstacle on every grid level", "BM_SegmentThroughGrid/1",
                     "BM_SegmentAgainstAll/1");
    std::printf("one planner slice round a 20-box wall: %.2f us = %.4f%% of a 33.3 ms frame (aim below 0.3%%)\n",
                slice, 100.0 * slice / (1e6 / 30.0));
    benchmark::Shutdown();
    return 0;
}
