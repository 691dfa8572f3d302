// Class lookup by type name hash: FindEntityClass (the class list's hash index,
// oldest class first) against std::unordered_map over the same classes. Lookups
// are of classes spread over the list, as level loading asks for them.
// Prints the time ratio for several class counts (aim: below 1), from Google
// Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/objects/EntityClass.h"
#include "base/NameHash.h"

namespace {

class BenchClass : public EntityClass {
public:
    explicit BenchClass(uint32_t hash) : EntityClass(hash) {}
    BenchClass(BenchClass* base, uint32_t hash) : EntityClass(base, hash) {}
    EntityClass* CreateDerivedClass(uint32_t hash) override { return DeriveClass(this, hash); }
    Entity* CreateObject(const EntityDesc&) override { return nullptr; }
};

struct Fixture {
    std::vector<BenchClass*> classes;
    std::unordered_map<uint32_t, EntityClass*> map;
    std::vector<uint32_t> probes;

    explicit Fixture(int count) {
        ClearEntityClassList();
        for (int i = 0; i < count; ++i) {
            const std::string name = "com_inf_class_" + std::to_string(i);
            auto* c = new BenchClass(HashName(name.c_str()));
            classes.push_back(c);
            map.emplace(c->GetTypeNameHash(), c);
        }
        for (int i = 0; i < 512; ++i) probes.push_back(classes[(i * 37) % count]->GetTypeNameHash());
    }
    ~Fixture() {
        ClearEntityClassList();
        for (BenchClass* c : classes) delete c;
    }
};

// One lookup of every probe; the sum of the found addresses.
uintptr_t ListPass(const Fixture& f) {
    uintptr_t sum = 0;
    for (uint32_t key : f.probes) sum += reinterpret_cast<uintptr_t>(FindEntityClass(key));
    return sum;
}

uintptr_t MapPass(const Fixture& f) {
    uintptr_t sum = 0;
    for (uint32_t key : f.probes) {
        const auto it = f.map.find(key);
        sum += it != f.map.end() ? reinterpret_cast<uintptr_t>(it->second) : 0;
    }
    return sum;
}

void BM_FindEntityClass(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.probes.data());   // the probes may have changed: no pass is hoisted
        benchmark::DoNotOptimize(ListPass(f));
    }
}
BENCHMARK(BM_FindEntityClass)->Arg(32)->Arg(256)->Arg(1024);

void BM_UnorderedMapFind(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.probes.data());
        benchmark::DoNotOptimize(MapPass(f));
    }
}
BENCHMARK(BM_UnorderedMapFind)->Arg(32)->Arg(256)->Arg(1024);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    for (const char* count : {"32", "256", "1024"}) {
        const std::string label = std::string("class lookup, ") + count + " classes: FindEntityClass / unordered_map time ratio (aim: below 1)";
        times.PrintRatio(label.c_str(), std::string("BM_FindEntityClass/") + count,
                         std::string("BM_UnorderedMapFind/") + count);
    }
    return 0;
}
