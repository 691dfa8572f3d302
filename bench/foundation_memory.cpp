// Heap and pool allocation against the platform allocator.
//
// One run, plain timing; prints nanoseconds per allocation, per free and per
// replace step of a steady population, with the ratios (platform time / ours: above 1 means ours is faster). Goal: the
// pool at least twice as fast as malloc for fixed-size elements.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/RandomGenerator.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLive = 256;      // allocations alive at once
constexpr int kRounds = 4000;   // rounds of kLive allocations and frees

uint32_t s_seed = 12345;
uint32_t NextRandom() {
    s_seed = RandomGenerator::Step(s_seed);
    return s_seed >> 8;
}

volatile uintptr_t s_sink = 0;

struct Timing {
    double allocNs;  // per allocation
    double freeNs;   // per free
    double pairNs() const { return allocNs + freeNs; }
};

// Rounds of kLive allocations, then frees in an interleaved order (evens,
// then odds) so the free lists see holes.
template <typename Alloc, typename Free>
Timing TimeRounds(const std::vector<uint32_t>& sizes, Alloc alloc, Free free) {
    std::vector<void*> live(kLive);
    double allocNs = 0, freeNs = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        for (int i = 0; i < kLive; ++i) live[i] = alloc(sizes[(round * kLive + i) % sizes.size()]);
        auto t1 = Clock::now();
        for (int i = 0; i < kLive; ++i) s_sink = s_sink + reinterpret_cast<uintptr_t>(live[i]);
        auto t2 = Clock::now();
        for (int i = 0; i < kLive; i += 2) free(live[i]);
        for (int i = 1; i < kLive; i += 2) free(live[i]);
        auto t3 = Clock::now();
        allocNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        freeNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    }
    const double n = double(kRounds) * kLive;
    return {allocNs / n, freeNs / n};
}

// Steady state: kLive objects alive, one random object replaced at a time.
template <typename Alloc, typename Free>
double TimeChurn(const std::vector<uint32_t>& sizes, Alloc alloc, Free free) {
    std::vector<void*> live(kLive);
    for (int i = 0; i < kLive; ++i) live[i] = alloc(sizes[i % sizes.size()]);
    const int steps = kRounds * kLive;
    uint32_t seed = 99;
    const auto start = Clock::now();
    for (int s = 0; s < steps; ++s) {
        seed = RandomGenerator::Step(seed);
        const int i = int((seed >> 8) % kLive);
        free(live[i]);
        live[i] = alloc(sizes[s % sizes.size()]);
        s_sink = s_sink + reinterpret_cast<uintptr_t>(live[i]);
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    for (void* p : live) free(p);
    return ns / steps;
}

}  // namespace

int main() {
    std::vector<uint32_t> mixed(4096);
    for (uint32_t& s : mixed) s = 8 + NextRandom() % 500;
    const std::vector<uint32_t> fixed(1, 48);

    MemHeapAllocate(MemHeapGetCurrent(), 1);  // builds the arena
    const int heap = kHeapApplication;

    auto heapAlloc = [&](uint32_t n) { return MemHeapAllocate(heap, n); };
    auto heapFree = [&](void* p) { MemHeapFree(heap, p); };
    auto sysAlloc = [](uint32_t n) { return std::malloc(n); };
    auto sysFree = [](void* p) { std::free(p); };

    MemoryPool pool("BenchPool", 48);
    pool.SetCapacity(kLive);
    auto poolAlloc = [&](uint32_t) { return pool.Allocate(); };
    auto poolFree = [&](void* p) { pool.Free(p); };

    const Timing heapT = TimeRounds(mixed, heapAlloc, heapFree);
    const Timing mallocMixedT = TimeRounds(mixed, sysAlloc, sysFree);
    const double heapChurn = TimeChurn(mixed, heapAlloc, heapFree);
    const double mallocMixedChurn = TimeChurn(mixed, sysAlloc, sysFree);
    const Timing poolT = TimeRounds(fixed, poolAlloc, poolFree);
    const Timing mallocFixedT = TimeRounds(fixed, sysAlloc, sysFree);
    const double poolChurn = TimeChurn(fixed, poolAlloc, poolFree);
    const double mallocFixedChurn = TimeChurn(fixed, sysAlloc, sysFree);
    pool.Release();

    std::printf("ns per operation; ratio = malloc time / our time (above 1: ours faster)\n");
    std::printf("heap, mixed 8..507 bytes, %d live:\n", kLive);
    std::printf("  allocate   heap %7.1f  malloc %7.1f  ratio %.2f\n", heapT.allocNs, mallocMixedT.allocNs,
                mallocMixedT.allocNs / heapT.allocNs);
    std::printf("  free       heap %7.1f  malloc %7.1f  ratio %.2f\n", heapT.freeNs, mallocMixedT.freeNs,
                mallocMixedT.freeNs / heapT.freeNs);
    std::printf("  churn pair heap %7.1f  malloc %7.1f  ratio %.2f\n", heapChurn, mallocMixedChurn,
                mallocMixedChurn / heapChurn);
    std::printf("pool, fixed 48 bytes, %d live:\n", kLive);
    std::printf("  allocate   pool %7.1f  malloc %7.1f  ratio %.2f (goal >= 2)\n", poolT.allocNs,
                mallocFixedT.allocNs, mallocFixedT.allocNs / poolT.allocNs);
    std::printf("  free       pool %7.1f  malloc %7.1f  ratio %.2f\n", poolT.freeNs, mallocFixedT.freeNs,
                mallocFixedT.freeNs / poolT.freeNs);
    std::printf("  churn pair pool %7.1f  malloc %7.1f  ratio %.2f\n", poolChurn, mallocFixedChurn,
                mallocFixedChurn / poolChurn);
    return 0;
}
