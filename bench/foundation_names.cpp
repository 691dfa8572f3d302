// Id-table lookups against std::unordered_map (same keys, half hits and half
// misses) and HashName throughput. Prints the time ratio (aim: below 1) and
// bytes per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchmarkTimes.h"
#include "base/IdTable.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kEntries = 1024;   // table slots
constexpr uint32_t kStored = 600;     // keys stored (load about 0.6)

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

// Bytes of the 4096 names BM_HashName hashes per pass.
int64_t HashNameBytesPerPass() {
    int64_t bytes = 0;
    for (int i = 0; i < 4096; ++i) bytes += static_cast<int64_t>(("com_bldg_controlzone_" + std::to_string(i * 31)).size());
    return bytes;
}

// HashName over 4096 names of a level's length.
void BM_HashName(benchmark::State& state) {
    std::vector<std::string> names;
    int64_t bytes = 0;
    for (int i = 0; i < 4096; ++i) {
        names.push_back("com_bldg_controlzone_" + std::to_string(i * 31));
        bytes += static_cast<int64_t>(names.back().size());
    }
    for (auto _ : state) {
        uint32_t acc = 0;
        for (const std::string& n : names) acc ^= HashName(n.c_str());
        benchmark::DoNotOptimize(acc);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_HashName);

void BM_IdTableFind(benchmark::State& state) {
    static Fixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.probes.data());   // the probes may have changed: no pass is hoisted
        benchmark::DoNotOptimize(SumIdTable(f));
    }
}
BENCHMARK(BM_IdTableFind);

void BM_UnorderedMapFind(benchmark::State& state) {
    static Fixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.probes.data());
        benchmark::DoNotOptimize(SumUnorderedMap(f));
    }
}
BENCHMARK(BM_UnorderedMapFind);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    std::printf("%zu keys in %u slots, half misses\n", static_cast<size_t>(kStored), kEntries);
    times.PrintRatio("IdTableFind / unordered_map::find time ratio (aim: below 1)", "BM_IdTableFind", "BM_UnorderedMapFind");
    if (const double ns = times.Of("BM_HashName"); ns > 0.0) {
        std::printf("HashName throughput: %.3g bytes per second\n", static_cast<double>(HashNameBytesPerPass()) / (ns * 1e-9));
    }
    return 0;
}
