// Cable strips. One ratio from Google Benchmark's times: building 64
// grappling-hook cable strips of 80 segments (points with the flying-out
// wave, the strip's box, packed vertices as the primitive takes them) against
// a plain loop writing the same packed vertices from the same points with one
// Matrix4 transform a point (aim at most 3: the wave's two FastSin and the
// cross product per point are the difference).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/weapons/CableStrip.h"
#include "base/VectorMath.h"

namespace {

constexpr int kStrips = 64;

struct Fixture {
    std::vector<Vector3> ends, starts;
    std::vector<Vector3> points;   // the strips' points, kMaxHookCablePoints a strip
    std::vector<PackedCableVertex> vertices;
    Matrix4 transform = Matrix4::Identity();
    float wave = 0.0f;

    explicit Fixture(volatile float seed) {
        for (int i = 0; i < kStrips; ++i) {
            const float f = static_cast<float>(i) * seed;
            ends.emplace_back(f, 2.0f + 0.1f * f, 12.0f + f);
            starts.emplace_back(0.5f * f, 1.0f, 0.0f);
        }
        wave = 0.5f * seed;
        transform.Row(3) = Vector3(seed, 0.0f, 0.0f);
        points.resize(static_cast<size_t>(kStrips) * kMaxHookCablePoints);
        vertices.resize(points.size() * 2);
        for (int i = 0; i < kStrips; ++i) HookCablePoints(ends[i], starts[i], wave, &points[static_cast<size_t>(i) * kMaxHookCablePoints]);
    }
};

Fixture& The() {
    static Fixture f(1.0f);
    return f;
}

void BM_HookCableStrips(benchmark::State& state) {
    Fixture& f = The();
    const Vector3 side(0.02f, 0.0f, 0.0f);
    for (auto _ : state) {
        for (int i = 0; i < kStrips; ++i) {
            Vector3* points = &f.points[static_cast<size_t>(i) * kMaxHookCablePoints];
            const int n = HookCablePoints(f.ends[i], f.starts[i], f.wave, points);
            Vector3 lo, hi;
            CableStripBox(points, n, 1.0f, &lo, &hi);
            WriteCableStripPacked(points, &side, true, n, 0xFFCCCCCCu, lo, hi,
                                  &f.vertices[static_cast<size_t>(i) * kMaxHookCablePoints * 2]);
        }
        benchmark::DoNotOptimize(f.vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HookCableStrips);

// The same vertices from the same points: one transform a point and the two packed vertices.
void BM_PlainVertexLoop(benchmark::State& state) {
    Fixture& f = The();
    const Vector3 side(0.02f, 0.0f, 0.0f);
    for (auto _ : state) {
        for (int i = 0; i < kStrips; ++i) {
            const Vector3* points = &f.points[static_cast<size_t>(i) * kMaxHookCablePoints];
            PackedCableVertex* out = &f.vertices[static_cast<size_t>(i) * kMaxHookCablePoints * 2];
            const Vector3 lo = f.ends[i] - Vector3(12, 12, 12), hi = f.ends[i] + Vector3(12, 12, 12);
            for (int k = 0; k < kMaxHookCablePoints; ++k) {
                const Vector3 p = Transform(points[k], f.transform);
                WriteCableStripPacked(&p, &side, true, 1, 0xFFCCCCCCu, lo, hi, out + 2 * k);
                out[2 * k].u = out[2 * k + 1].u = static_cast<int16_t>((k & 1) * 2048);
            }
        }
        benchmark::DoNotOptimize(f.vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVertexLoop);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("64 hook cable strips of 80 segments: built with the wave / a plain vertex loop (aim <= 3)",
                     "BM_HookCableStrips", "BM_PlainVertexLoop");
    benchmark::Shutdown();
    return 0;
}
