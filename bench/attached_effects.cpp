// The depth-sort heap against std::sort: push and pop of 16,384 (key, index)
// pairs, far to near, against sorting the same pairs, with the ratio
// (heap / sort: at most 2.0 is the aim) from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "BenchmarkTimes.h"
#include "base/DepthSortHeap.h"
#include "base/RandomGenerator.h"

namespace {

constexpr int kPairs = 16384;

const std::vector<float>& Keys() {
    static const std::vector<float> s_keys = [] {
        std::vector<float> keys(kPairs);
        uint32_t seed = 4711;
        for (float& k : keys) {
            seed = RandomGenerator::Step(seed);
            k = static_cast<float>(seed >> 8) * (1.0f / 65536.0f);
        }
        return keys;
    }();
    return s_keys;
}

void BM_DepthSortHeap(benchmark::State& state) {
    const std::vector<float>& keys = Keys();
    DepthSortHeap heap(1000000.0f, kPairs);
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) heap.Push(keys[i], static_cast<uint32_t>(i));
        uint32_t acc = 0;
        while (heap.count > 0) {
            acc = acc * 31 + heap.TopValue(0);
            heap.Pop();
        }
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_DepthSortHeap);

void BM_StdSort(benchmark::State& state) {
    const std::vector<float>& keys = Keys();
    std::vector<DepthSortHeap::Entry> pairs(kPairs);
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) pairs[i] = {keys[i], static_cast<uint32_t>(i)};
        std::sort(pairs.begin(), pairs.end(),
                  [](const DepthSortHeap::Entry& a, const DepthSortHeap::Entry& b) { return a.key > b.key; });
        uint32_t acc = 0;
        for (const DepthSortHeap::Entry& e : pairs) acc = acc * 31 + e.value;
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_StdSort);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("depth-sort heap push+pop / std::sort", "BM_DepthSortHeap", "BM_StdSort");
    return 0;
}
