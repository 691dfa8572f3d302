// Heap and pool allocation against the platform allocator: nanoseconds per
// allocation, per free and per replace step of a steady population, with the
// ratios (platform time / ours: above 1 means ours is faster), from Google
// Benchmark's own times. Goal: the pool at least twice as fast as malloc for
// fixed-size elements.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchmarkTimes.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/RandomGenerator.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLive = 256;   // allocations alive at once

// Mixed sizes 8 .. 507 bytes for the heap; one size of 48 for the pool.
const std::vector<uint32_t>& Sizes(bool mixed) {
    static const std::vector<uint32_t> s_mixed = [] {
        std::vector<uint32_t> sizes(4096);
        uint32_t seed = 12345;
        for (uint32_t& s : sizes) {
            seed = RandomGenerator::Step(seed);
            s = 8 + (seed >> 8) % 500;
        }
        return sizes;
    }();
    static const std::vector<uint32_t> s_fixed(1, 48);
    return mixed ? s_mixed : s_fixed;
}

enum Kind { kHeap, kPool, kMalloc };

MemoryPool& Pool() {
    static MemoryPool* pool = [] {
        auto* p = new MemoryPool("BenchPool", 48);
        p->SetCapacity(kLive);
        return p;
    }();
    return *pool;
}

void* Allocate(Kind kind, uint32_t n) {
    switch (kind) {
        case kHeap: return MemHeapAllocate(kHeapApplication, n);
        case kPool: return Pool().Allocate();
        default: return std::malloc(n);
    }
}

void Free(Kind kind, void* p) {
    switch (kind) {
        case kHeap: MemHeapFree(kHeapApplication, p); break;
        case kPool: Pool().Free(p); break;
        default: std::free(p); break;
    }
}

// One round: kLive allocations, then frees in an interleaved order (evens,
// then odds) so the free lists see holes. The manual time is the allocation
// phase (freeing false) or the free phase (freeing true) of the round.
template <Kind kind, bool mixed, bool freeing>
void BM_Round(benchmark::State& state) {
    const std::vector<uint32_t>& sizes = Sizes(mixed);
    std::vector<void*> live(kLive);
    size_t next = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kLive; ++i) live[static_cast<size_t>(i)] = Allocate(kind, sizes[next++ % sizes.size()]);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(live.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        for (int i = 0; i < kLive; i += 2) Free(kind, live[static_cast<size_t>(i)]);
        for (int i = 1; i < kLive; i += 2) Free(kind, live[static_cast<size_t>(i)]);
        const auto t3 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(freeing ? t3 - t2 : t1 - t0).count());
    }
}

// Steady state: kLive objects alive, one random object replaced per iteration.
template <Kind kind, bool mixed>
void BM_Churn(benchmark::State& state) {
    const std::vector<uint32_t>& sizes = Sizes(mixed);
    std::vector<void*> live(kLive);
    for (int i = 0; i < kLive; ++i) live[static_cast<size_t>(i)] = Allocate(kind, sizes[static_cast<size_t>(i) % sizes.size()]);
    uint32_t seed = 99;
    size_t s = 0;
    for (auto _ : state) {
        seed = RandomGenerator::Step(seed);
        const size_t i = (seed >> 8) % kLive;
        Free(kind, live[i]);
        live[i] = Allocate(kind, sizes[s++ % sizes.size()]);
        benchmark::DoNotOptimize(live[i]);
    }
    for (void* p : live) Free(kind, p);
}

BENCHMARK(BM_Round<kHeap, true, false>)->Name("heap/mixed/allocate")->UseManualTime();
BENCHMARK(BM_Round<kMalloc, true, false>)->Name("malloc/mixed/allocate")->UseManualTime();
BENCHMARK(BM_Round<kHeap, true, true>)->Name("heap/mixed/free")->UseManualTime();
BENCHMARK(BM_Round<kMalloc, true, true>)->Name("malloc/mixed/free")->UseManualTime();
BENCHMARK(BM_Churn<kHeap, true>)->Name("heap/mixed/churn");
BENCHMARK(BM_Churn<kMalloc, true>)->Name("malloc/mixed/churn");
BENCHMARK(BM_Round<kPool, false, false>)->Name("pool/fixed/allocate")->UseManualTime();
BENCHMARK(BM_Round<kMalloc, false, false>)->Name("malloc/fixed/allocate")->UseManualTime();
BENCHMARK(BM_Round<kPool, false, true>)->Name("pool/fixed/free")->UseManualTime();
BENCHMARK(BM_Round<kMalloc, false, true>)->Name("malloc/fixed/free")->UseManualTime();
BENCHMARK(BM_Churn<kPool, false>)->Name("pool/fixed/churn");
BENCHMARK(BM_Churn<kMalloc, false>)->Name("malloc/fixed/churn");

}  // namespace

int main(int argc, char** argv) {
    MemHeapAllocate(MemHeapGetCurrent(), 1);   // builds the arena
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    std::printf("ratio = malloc time / our time (above 1: ours faster); heap mixed 8..507 bytes, pool fixed 48 bytes, %d live\n",
                kLive);
    for (const char* name : {"heap/mixed/allocate", "heap/mixed/free", "pool/fixed/allocate", "pool/fixed/free"}) {
        std::printf("%s: %.1f ns per operation\n", name, times.Of(name) / kLive);
    }
    for (const char* op : {"allocate", "free", "churn"}) {
        for (const char* which : {"heap/mixed/", "pool/fixed/"}) {
            const std::string ours = std::string(which) + op;
            const std::string theirs = std::string("malloc/") + (which[0] == 'h' ? "mixed/" : "fixed/") + op;
            const std::string label = ours + (std::string(op) == "allocate" && which[0] == 'p' ? " (goal >= 2)" : "");
            times.PrintRatio(label.c_str(), theirs, ours);
        }
    }
    Pool().Release();
    return 0;
}
