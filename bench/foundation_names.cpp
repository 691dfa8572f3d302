// Id-table lookups against std::unordered_map (same keys, half hits and half
// misses) and HashName throughput. Prints the time ratio and bytes per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/IdTable.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kEntries = 1024;   // table slots
constexpr uint32_t kStored = 600;     // keys stored (load about 0.6)
constexpr int kRounds = 300;

struct Fixture {
    uint32_t table[2 * kEntries] = {};
    std::unordered_map<uint32_t, uint32_t> map;
    std::vector<uint32_t> probes;   // hit, miss, hit, miss ...

    Fixture() {
        std::vector<uint32_t> stored;
        for (uint32_t i = 0; stored.size() < kStored; ++i) {
            const std::string name = "object_" + std::to_string(i);
            const uint32_t id = HashName(name.c_str());
            if (id == 0 || !IdTableInsert(table, 2 * kEntries, id, i + 1)) continue;
            map.emplace(id, i + 1);
            stored.push_back(id);
        }
        for (uint32_t i = 0; i < kStored; ++i) {
            probes.push_back(stored[(i * 7) % kStored]);
            const std::string miss = "absent_" + std::to_string(i);
            probes.push_back(HashName(miss.c_str()));
        }
    }
};

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// One pass over the probes; the sum of the values found.
uint64_t SumIdTable(const Fixture& f) {
    uint64_t sum = 0;
    for (uint32_t key : f.probes) sum += IdTableFind(f.table, 2 * kEntries, key);
    return sum;
}

uint64_t SumUnorderedMap(const Fixture& f) {
    uint64_t sum = 0;
    for (uint32_t key : f.probes) {
        const auto it = f.map.find(key);
        sum += it != f.map.end() ? it->second : 0;
    }
    return sum;
}

template <class Pass>
double TimeRounds(const Fixture& f, Pass pass) {
    const auto start = std::chrono::steady_clock::now();
    uint64_t sum = 0;
    for (int r = 0; r < kRounds; ++r) {
        sum += pass(f);
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    return Seconds(start);
}

double TimeIdTable(const Fixture& f) { return TimeRounds(f, SumIdTable); }
double TimeUnorderedMap(const Fixture& f) { return TimeRounds(f, SumUnorderedMap); }

double HashNameBytesPerSecond() {
    std::vector<std::string> names;
    size_t bytes = 0;
    for (int i = 0; i < 4096; ++i) {
        names.push_back("com_bldg_controlzone_" + std::to_string(i * 31));
        bytes += names.back().size();
    }
    const int rounds = 500;
    const auto start = std::chrono::steady_clock::now();
    uint32_t acc = 0;
    for (int r = 0; r < rounds; ++r)
        for (const std::string& n : names) acc ^= HashName(n.c_str());
    benchmark::DoNotOptimize(acc);
    return static_cast<double>(bytes) * rounds / Seconds(start);
}

void BM_IdTableFind(benchmark::State& state) {
    static const Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(SumIdTable(f));
}
BENCHMARK(BM_IdTableFind);

void BM_UnorderedMapFind(benchmark::State& state) {
    static const Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(SumUnorderedMap(f));
}
BENCHMARK(BM_UnorderedMapFind);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Fixture f;
    TimeIdTable(f);   // warm up
    TimeUnorderedMap(f);
    double table = 1e30, map = 1e30;
    // Interleaved repetitions, best of each: the machine may be shared.
    for (int i = 0; i < 25; ++i) {
        table = std::min(table, TimeIdTable(f));
        map = std::min(map, TimeUnorderedMap(f));
    }
    std::printf("IdTableFind / unordered_map::find time ratio: %.2f (%zu keys in %u slots, half misses)\n",
                table / map, static_cast<size_t>(kStored), kEntries);
    const double bps = HashNameBytesPerSecond();
    std::printf("HashName throughput: %.3g bytes per second\n", bps);
    return 0;
}
