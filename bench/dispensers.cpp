// Dispenser lists. One ratio from Google Benchmark's times: 64 characters
// each throwing and retiring through a dispenser class's capped list of 8
// (append, the oldest dropped at the cap, the list compacted as the weapon's
// frame does) against the same operations on a std::deque of handle
// references per character (aim at most 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/WeaponDispenser.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"

namespace {

constexpr int kCharacters = 64;
constexpr int kCap = 8;
// Nine objects a character, one more than the cap: 64 * 9 = 576. Within one run character c gets
// object (64 * frame + c) % 576, so an object comes back to the same character nine frames later,
// after eight newer ones have pushed it out, and no object sits in two lists at once.
constexpr int kObjects = kCharacters * (kCap + 1);

struct Fixture {
    // Declared first, so destroyed last: the class and the deques hold references to these objects
    // and go before them.
    std::vector<std::unique_ptr<GameObject>> objects;
    std::unique_ptr<WeaponDispenserClass> cls;
    std::vector<std::deque<KtlHandleRef<GameObject>>> deques;

    Fixture() : deques(kCharacters) {
        for (int i = 0; i < kObjects; ++i) objects.push_back(std::make_unique<GameObject>(HashName("bench_mine")));
        cls = std::make_unique<WeaponDispenserClass>(HashName("bench_dispenser"));
        cls->maxCount = kCap;
        cls->Finish();
    }
};

Fixture& The() {
    static Fixture f;
    return f;
}

void BM_DispenserLists(benchmark::State& state) {
    Fixture& f = The();
    int next = 0;
    for (auto _ : state) {
        for (int c = 0; c < kCharacters; ++c) {
            f.cls->Compact(c);
            // At the cap the drop leaves 7 and the append makes 8 again, so after eight frames
            // each turn is one drop and one append. The test must come after Compact, or entries
            // about to be removed would count towards the cap.
            if (f.cls->GetCount(c) >= kCap) f.cls->DropOldest(c);
            f.cls->Append(c, f.objects[next].get());
            next = next + 1 < kObjects ? next + 1 : 0;
        }
        benchmark::DoNotOptimize(f.cls->GetCount(kCharacters - 1));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DispenserLists);

void BM_DequeLists(benchmark::State& state) {
    Fixture& f = The();
    int next = 0;
    for (auto _ : state) {
        for (int c = 0; c < kCharacters; ++c) {
            auto& d = f.deques[c];
            // The counterpart of Compact: remove_if keeps the survivors in throwing order, so the
            // front stays the oldest for pop_front.
            d.erase(std::remove_if(d.begin(), d.end(),
                                   [](KtlHandleRef<GameObject>& r) {
                                       GameObject* o = r.Get();
                                       return o == nullptr || !o->IsAlive();
                                   }),
                    d.end());
            if (static_cast<int>(d.size()) >= kCap) d.pop_front();
            d.emplace_back(f.objects[next].get());
            next = next + 1 < kObjects ? next + 1 : 0;
        }
        benchmark::DoNotOptimize(f.deques[kCharacters - 1].size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DequeLists);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    // The times object is the reporter and fills during the run, so the ratio can be printed only
    // afterwards. Its names must match the registered functions.
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("64 characters throwing through capped lists of 8: dispenser class / std::deque (aim <= 1.5)",
                     "BM_DispenserLists", "BM_DequeLists");
    benchmark::Shutdown();
    return 0;
}
