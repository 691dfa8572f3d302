// Table sine/cosine and the inline random draws against the C library, and
// the cost of starting and stopping a task against the size of its bucket.
// Prints the ratios from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchmarkTimes.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"
#include "base/Thread.h"
#include "base/ThreadScheduler.h"

namespace {

constexpr int kAngles = 4096;

std::vector<float> Angles() {
    std::vector<float> a(kAngles);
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
    for (Idle& t : others) t.Start(0, 1);
    Idle probe;
    for (auto _ : state) {
        probe.Start(0, 1);
        probe.Stop();
    }
    ClearAllThreadSchedules();
}
BENCHMARK(BM_StartStop)->Arg(16)->Arg(1024);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("table sin+cos / library sin+cos", "BM_FastSinCos", "BM_LibrarySinCos");
    times.PrintRatio("RandomFloat / rand", "BM_RandomFloat", "BM_LibraryRand");
    times.PrintRatio("start+stop in a bucket of 1024 / of 16", "BM_StartStop/1024", "BM_StartStop/16");
    return 0;
}
