// Table sine/cosine and the inline random draws against the C library, and
// the cost of starting and stopping a task against the size of its bucket.
// Prints the ratios after the benchmark table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"
#include "base/Thread.h"
#include "base/ThreadScheduler.h"

namespace {

// Each benchmark pair does the same amount of work per iteration, 4096 angles or draws, so their
// times compare directly. The scheduler benchmark stands apart and varies only the number of tasks
// already started. The closing ratios do not come from the benchmark results: PrintRatios times
// the same four loops again with its own clock, so they appear even when a filter leaves
// benchmarks out.
constexpr int kAngles = 4096;

std::vector<float> Angles() {
    std::vector<float> a(kAngles);
    // Runs from -20 to about 30.4 radians, roughly eight turns, so negative angles and angles
    // beyond one turn are both covered.
    for (int i = 0; i < kAngles; ++i) a[i] = static_cast<float>(i) * 0.0123f - 20.0f;
    return a;
}

void BM_FastSinCos(benchmark::State& state) {
    const auto angles = Angles();
    for (auto _ : state) {
        float acc = 0;
        for (float a : angles) {
            float s, c;
            FastSinCos(a, &s, &c);
            acc += s + c;
        }
        // Without a use of the sum the compiler could drop the whole loop.
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_FastSinCos);

void BM_LibrarySinCos(benchmark::State& state) {
    const auto angles = Angles();
    for (auto _ : state) {
        float acc = 0;
        for (float a : angles) acc += std::sin(a) + std::cos(a);
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_LibrarySinCos);

void BM_RandomFloat(benchmark::State& state) {
    for (auto _ : state) {
        float acc = 0;
        for (int i = 0; i < kAngles; ++i) acc += RandomFloat();
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_RandomFloat);

void BM_LibraryRand(benchmark::State& state) {
    for (auto _ : state) {
        // Unsigned, because the sum of many draws may wrap, which would be undefined for a signed
        // int.
        unsigned acc = 0;
        for (int i = 0; i < kAngles; ++i) acc += static_cast<unsigned>(std::rand());
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_LibraryRand);

class Idle : public Thread {
public:
    bool Run(float) override { return true; }
};

void PollNothing() {}

// Start and stop one task in a bucket of n others (a sorted insertion walks the bucket).
void BM_StartStop(benchmark::State& state) {
    SetThreadSchedulePollFunction(PollNothing);
    std::vector<Idle> others(static_cast<size_t>(state.range(0)));
    // Started with the same arguments as the probe, so that they share its bucket.
    for (Idle& t : others) t.Start(0, 1);
    Idle probe;
    for (auto _ : state) {
        probe.Start(0, 1);
        probe.Stop();
    }
    // Empties the schedules while the tasks still exist; probe and others are destroyed on return.
    ClearAllThreadSchedules();
}
// The sizes are 64 times apart, so a cost that grows with the bucket shows clearly.
BENCHMARK(BM_StartStop)->Arg(16)->Arg(1024);

// Mean time of one f(), which here is a full pass over 4096 values, not a single sine or draw; the
// factor cancels in the ratios.
template <typename F>
double NanosPerCall(F&& f, int calls) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / calls;
}

void PrintRatios() {
    const auto angles = Angles();
    // Volatile forces a load and a store per value, so no loop can be removed. Both sides of a
    // ratio pay that cost.
    volatile float sink = 0;
    const double table = NanosPerCall([&] { for (float a : angles) { float s, c; FastSinCos(a, &s, &c); sink = sink + s + c; } }, 2000);
    const double lib = NanosPerCall([&] { for (float a : angles) sink = sink + std::sin(a) + std::cos(a); }, 2000);
    const double draw = NanosPerCall([&] { for (int i = 0; i < kAngles; ++i) sink = sink + RandomFloat(); }, 2000);
    const double rnd = NanosPerCall([&] { for (int i = 0; i < kAngles; ++i) sink = sink + static_cast<float>(std::rand()); }, 2000);
    // Below 1 the table is faster: 0.25 means a quarter of the library's time.
    std::printf("table sin+cos / library sin+cos: %.2f\n", table / lib);
    std::printf("RandomFloat / rand: %.2f\n", draw / rnd);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    benchmark::Shutdown();
    return 0;
}
