// The emitter's candidate order. Two ratios from Google Benchmark's times:
// a chain strike's ordering over 96 candidates with the emitter's heap (all
// pushed, popped until the chain's five targets) against the same candidates
// sorted by std::sort and walked to five (aim at most 1.2); and the same with
// every candidate walked (the worst case of a chain of 96 targets).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/weapons/EmitterCandidateHeap.h"
#include "base/RandomGenerator.h"

namespace {

constexpr int kCandidates = EmitterCandidateHeap::kCapacity;
constexpr int kChainTargets = 5;   // the class's default maxTargets
constexpr int kSets = 64;          // candidate sets cycled through, so no set stays hot in the predictor

struct Candidate {
    float key;
    GameObject* object;
};

// Sets of candidates at random distances within a reach of 10, with stand-in object names.
const std::vector<std::vector<Candidate>>& Sets() {
    static const std::vector<std::vector<Candidate>> sets = [] {
        RandomGenerator random(12345u);
        std::vector<std::vector<Candidate>> out(kSets);
        for (auto& set : out)
            for (int i = 0; i < kCandidates; ++i)
                set.push_back({-10.0f * random.NextFloat(),
                               reinterpret_cast<GameObject*>(static_cast<uintptr_t>(i + 1) * 64u)});
        return out;
    }();
    return sets;
}

// The walk's work: the keys and names it visits, summed.
float Visit(float key, GameObject* object) { return key + static_cast<float>(reinterpret_cast<uintptr_t>(object) & 0xFF); }

void HeapChain(benchmark::State& state, int targets) {
    const auto& sets = Sets();
    int s = 0;
    for (auto _ : state) {
        const auto& set = sets[s];
        s = (s + 1) % kSets;
        EmitterCandidateHeap heap;
        for (const Candidate& c : set) heap.Push(c.key, c.object);
        float sum = 0.0f;
        for (int hops = 0; hops < targets && !heap.IsEmpty(); ++hops) {
            const EmitterCandidateHeap::Entry e = heap.Pop();
            sum += Visit(e.key, e.object);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void SortChain(benchmark::State& state, int targets) {
    const auto& sets = Sets();
    int s = 0;
    std::vector<Candidate> sorted;
    sorted.reserve(kCandidates);
    for (auto _ : state) {
        const auto& set = sets[s];
        s = (s + 1) % kSets;
        sorted.assign(set.begin(), set.end());
        std::sort(sorted.begin(), sorted.end(), [](const Candidate& a, const Candidate& b) { return a.key > b.key; });
        float sum = 0.0f;
        for (int hops = 0; hops < targets && hops < static_cast<int>(sorted.size()); ++hops)
            sum += Visit(sorted[hops].key, sorted[hops].object);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_HeapChain(benchmark::State& state) { HeapChain(state, kChainTargets); }
void BM_SortChain(benchmark::State& state) { SortChain(state, kChainTargets); }
void BM_HeapWalkAll(benchmark::State& state) { HeapChain(state, kCandidates); }
void BM_SortWalkAll(benchmark::State& state) { SortChain(state, kCandidates); }
BENCHMARK(BM_HeapChain);
BENCHMARK(BM_SortChain);
BENCHMARK(BM_HeapWalkAll);
BENCHMARK(BM_SortWalkAll);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("chain of 5 over 96 candidates: heap / std::sort (aim <= 1.2)", "BM_HeapChain", "BM_SortChain");
    times.PrintRatio("every one of 96 candidates: heap / std::sort", "BM_HeapWalkAll", "BM_SortWalkAll");
    benchmark::Shutdown();
    return 0;
}
