// Game objects: creating and destroying 10,000 objects of one class, and
// applying 1,000,000 damage descriptions to a field of objects (shield and
// health, friendly and enemy attackers, object events raised into empty
// lists). Prints the cost per operation, and the damage path against the
// bare formula it wraps.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/objects/Character.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "base/NameHash.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kDamageApplications = 1000000;
constexpr int kTargets = 1000;

// Objects made from root depend on this class, so each benchmark declares its fixture first and
// deletes its objects before the fixture goes out of scope.
struct ClassFixture {
    GameObjectClass root{HashName("bench_game_object")};
    ClassFixture() {
        root.SetProperty(GameObjectClass::kPropMaxHealth, "100");
        root.SetProperty(GameObjectClass::kPropMaxShield, "20");
    }
};

// The count of 64 is a power of two because callers pick a description with & 63; another size
// needs those masks changed too. Entry 10, for example, has character 2, owner number 2, damage 1
// + 10 % 7 = 4 and a shield multiplier of 1.0, being even.
std::vector<DamageDesc> MakeDescs() {
    std::vector<DamageDesc> descs;
    for (int i = 0; i < 64; ++i) {
        DamageDesc d(DamageOwner(Character::Get(i % 8), nullptr, 1 + i % 3, nullptr, nullptr), 1.0f + (i % 7));
        d.shieldMultiplier = (i % 2) != 0 ? 0.5f : 1.0f;
        descs.push_back(d);
    }
    return descs;
}

// kObjects objects of one class created, then destroyed.
void BM_CreateDestroy(benchmark::State& state) {
    ClassFixture f;
    std::vector<Entity*> objects(kObjects);
    EntityDesc desc;
    for (auto _ : state) {
        // All 10,000 objects are alive together before the first is deleted, so the allocator is
        // timed with a full population and not with one block reused. They are then deleted in
        // creation order.
        for (int i = 0; i < kObjects; ++i) objects[static_cast<size_t>(i)] = f.root.CreateObject(desc);
        benchmark::DoNotOptimize(objects.data());
        for (Entity* e : objects) delete e;
    }
}
BENCHMARK(BM_CreateDestroy)->Unit(benchmark::kMillisecond);

// kDamageApplications damage descriptions applied over kTargets objects.
void BM_DamageApplications(benchmark::State& state) {
    ClassFixture f;
    std::vector<DamageDesc> descs = MakeDescs();
    std::vector<GameObject*> targets;
    for (int i = 0; i < kTargets; ++i) {
        auto* o = static_cast<GameObject*>(f.root.CreateObject(EntityDesc{}));
        // Targets cycle through teams 1 to 3, the same range the descriptions' owners use, so that
        // attackers of the same and of other teams both occur.
        o->SetTeam(1 + i % 3);
        o->SetDisguiseTeam(1 + i % 3);
        targets.push_back(o);
    }
    for (auto _ : state) {
        uint32_t alive = 0;
        for (int i = 0; i < kDamageApplications; ++i) {
            // Each target takes 1000 hits a pass. As 1000 % 64 is 40, a target meets 8 of the 64
            // descriptions in turn: target 0 gets 0, 40, 16, 56, 32, 8, 48, 24, then 0 again.
            GameObject* t = targets[static_cast<size_t>(i % kTargets)];
            alive += t->ApplyDamage(&descs[static_cast<size_t>(i & 63)], Damageable::kDamageShieldAndHealth) ? 1u : 0u;
            // Puts a killed target back in play so that later hits still meet a living object. The
            // cost of reviving is part of the measured time.
            if (!t->IsAlive()) t->Revive();
        }
        benchmark::DoNotOptimize(alive);
    }
    // The targets outlive every timed pass, so damage carries over from one pass to the next, and
    // they are freed here while their class still exists.
    for (GameObject* o : targets) delete o;
}
BENCHMARK(BM_DamageApplications)->Unit(benchmark::kMillisecond);

// The bare damage formula over the same descriptions.
void BM_DamageFormula(benchmark::State& state) {
    std::vector<DamageDesc> descs = MakeDescs();
    for (auto _ : state) {
        // Makes the compiler treat the descriptions as possibly changed, so it cannot work out one
        // pass and reuse the result.
        benchmark::DoNotOptimize(descs.data());
        // Starts each pass from the same 100 health and 20 shield that ClassFixture gives its
        // class, which keeps the formula's workload close to that of the real objects. Change the
        // two together.
        DamageState s{100.0f, 100.0f, 20.0f, 20.0f, 0.0f, Damageable::kFlagAlive | Damageable::kFlagShieldActive};
        DamageSituation situation;
        float sum = 0.0f;
        for (int i = 0; i < kDamageApplications; ++i) {
            const DamageOutcome out = DamageRules::Compute(s, descs[static_cast<size_t>(i & 63)],
                                                           Damageable::kDamageShieldAndHealth, 1.0f, situation);
            sum += out.total;
            // The refill by hand plays the part Revive has in BM_DamageApplications. Without it
            // the rest of the pass would run on a state with no health left.
            if (s.health <= 0.0f) {
                s.health = 100.0f;
                s.shield = 20.0f;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DamageFormula)->Unit(benchmark::kMillisecond);

// Times a single application per iteration on one target of team 2, with the loop of a million
// left out. It has no part in the figures main prints itself.
void BM_ApplyDamage(benchmark::State& state) {
    ClassFixture f;
    std::vector<DamageDesc> descs = MakeDescs();
    GameObject* target = static_cast<GameObject*>(f.root.CreateObject(EntityDesc{}));
    target->SetTeam(2);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target->ApplyDamage(&descs[i++ & 63], Damageable::kDamageShieldAndHealth));
        if (!target->IsAlive()) target->Revive();
    }
    delete target;
}
BENCHMARK(BM_ApplyDamage);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    // Times are milliseconds per pass, so * 1e6 / kObjects gives nanoseconds per object: 2 ms for
    // 10,000 objects prints as 200.0 ns.
    std::printf("game objects: create + destroy %d objects of one class: %.1f ns per object\n", kObjects,
                times.Of("BM_CreateDestroy") * 1e6 / kObjects);
    std::printf("game objects: %d damage descriptions applied: %.1f ns per application\n", kDamageApplications,
                times.Of("BM_DamageApplications") * 1e6 / kDamageApplications);
    // Whole passes can be compared directly because both benchmarks make kDamageApplications
    // applications and report in the same unit.
    times.PrintRatio("game objects: damage application / bare damage formula time ratio", "BM_DamageApplications",
                     "BM_DamageFormula");
    return 0;
}
