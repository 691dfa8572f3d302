// Soldiers: creating and destroying 64 soldiers of a finished class with two
// weapons, against 64 game objects of a plain class. Prints the time per
// soldier and the soldier / plain object ratio after the benchmark table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/collision/CollisionManager.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "base/NameHash.h"

namespace {

// Times rounds that create and then delete 64 objects, once for a finished soldier class that
// carries two weapons and once for a bare game object class. Both benchmarks go through the
// CreateDestroy template, so the loop, the array and the descriptor cost the same on either side
// and the ratio shows the classes' own work. One fixture holds the classes for both, and main
// reads the collected times back to print them.
constexpr int kCount = 64;

struct Fixture {
    WeaponCannonClass rifle{HashName("bench_rifle")};
    WeaponCannonClass pistol{HashName("bench_pistol")};
    EntitySoldierClass root{HashName("soldier")};
    std::unique_ptr<EntitySoldierClass> trooper;
    GameObjectClass plain{HashName("bench_plain")};
    Fixture() {
        CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024));
        trooper.reset(static_cast<EntitySoldierClass*>(root.CreateDerivedClass(HashName("bench_trooper"))));
        // The weapons are given by name. Their classes are the fixture's first members, so both
        // are already constructed when these lines run.
        trooper->SetProperty(0x2ce1a1d1u, "bench_rifle");
        trooper->SetProperty(0x4adc9acdu, "bench_pistol");
        trooper->Finish();
    }
};

Fixture& The() {
    static Fixture f;
    return f;
}

template <class Class>
int CreateDestroy(Class& cls) {
    Entity* made[kCount];
    EntityDesc desc;
    int count = 0;
    for (int i = 0; i < kCount; ++i) {
        desc.placement.m[3][0] = static_cast<float>(i);
        made[i] = cls.CreateObject(desc);
        count += made[i] != nullptr;
    }
    // Deleting a null entry does nothing, so a failed creation only lowers the count.
    for (Entity* e : made) delete e;
    return count;
}

void BM_Soldiers(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(CreateDestroy(*The().trooper)); }
BENCHMARK(BM_Soldiers);
void BM_PlainObjects(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(CreateDestroy(The().plain)); }
BENCHMARK(BM_PlainObjects);

}  // namespace

int main(int argc, char** argv) {
    // Builds the fixture before any timing, so its cost falls in no benchmark.
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    const double soldiers = times.Of("BM_Soldiers"), plain = times.Of("BM_PlainObjects");   // ns per round
    if (soldiers <= 0.0 || plain <= 0.0) {
        std::printf("soldier creation: not run\n");
        return 0;
    }
    // A round of 640000 ns prints as 640000 / 64 / 1000 = 10.00 us per soldier.
    std::printf("64 soldiers: %.0f ns (%.2f us per soldier, aim < 20); 64 plain objects: %.0f ns; ratio %.2f\n",
                soldiers, soldiers / kCount / 1000.0, plain, soldiers / plain);
    return 0;
}
