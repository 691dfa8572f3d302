// Game objects: creating and destroying 10,000 objects of one class, and
// applying 1,000,000 damage descriptions to a field of objects (shield and
// health, friendly and enemy attackers, object events raised into empty
// lists). Prints the cost per operation, and the damage path against the
// bare formula it wraps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Source/objects/Character.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "base/NameHash.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kDamageApplications = 1000000;
constexpr int kTargets = 1000;

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

struct ClassFixture {
    GameObjectClass root{HashName("bench_game_object")};
    ClassFixture() {
        root.SetProperty(GameObjectClass::kPropMaxHealth, "100");
        root.SetProperty(GameObjectClass::kPropMaxShield, "20");
    }
};

double TimeCreateDestroy(GameObjectClass& cls, std::vector<Entity*>& objects) {
    const auto start = std::chrono::steady_clock::now();
    EntityDesc desc;
    for (int i = 0; i < kObjects; ++i) objects[static_cast<size_t>(i)] = cls.CreateObject(desc);
    for (Entity* e : objects) delete e;
    return Seconds(start);
}

std::vector<DamageDesc> MakeDescs() {
    std::vector<DamageDesc> descs;
    for (int i = 0; i < 64; ++i) {
        DamageDesc d(DamageOwner(Character::Get(i % 8), nullptr, 1 + i % 3, nullptr, nullptr), 1.0f + (i % 7));
        d.shieldMultiplier = (i % 2) != 0 ? 0.5f : 1.0f;
        descs.push_back(d);
    }
    return descs;
}

double TimeDamage(std::vector<GameObject*>& targets, const std::vector<DamageDesc>& descs) {
    const auto start = std::chrono::steady_clock::now();
    uint32_t alive = 0;
    for (int i = 0; i < kDamageApplications; ++i) {
        GameObject* t = targets[static_cast<size_t>(i % kTargets)];
        alive += t->ApplyDamage(&descs[static_cast<size_t>(i & 63)], Damageable::kDamageShieldAndHealth) ? 1u : 0u;
        if (!t->IsAlive()) t->Revive();
    }
    benchmark::DoNotOptimize(alive);
    return Seconds(start);
}

double TimeFormula(const std::vector<DamageDesc>& descs) {
    const auto start = std::chrono::steady_clock::now();
    DamageState state{100.0f, 100.0f, 20.0f, 20.0f, 0.0f, Damageable::kFlagAlive | Damageable::kFlagShieldActive};
    DamageSituation situation;
    float sum = 0.0f;
    for (int i = 0; i < kDamageApplications; ++i) {
        const DamageOutcome out = DamageRules::Compute(state, descs[static_cast<size_t>(i & 63)],
                                                       Damageable::kDamageShieldAndHealth, 1.0f, situation);
        sum += out.total;
        if (state.health <= 0.0f) {
            state.health = 100.0f;
            state.shield = 20.0f;
        }
    }
    benchmark::DoNotOptimize(sum);
    return Seconds(start);
}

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ClassFixture f;
    std::vector<Entity*> objects(kObjects);
    std::vector<DamageDesc> descs = MakeDescs();
    std::vector<GameObject*> targets;
    for (int i = 0; i < kTargets; ++i) {
        auto* o = static_cast<GameObject*>(f.root.CreateObject(EntityDesc{}));
        o->SetTeam(1 + i % 3);
        o->SetDisguiseTeam(1 + i % 3);
        targets.push_back(o);
    }
    TimeCreateDestroy(f.root, objects);   // warm up
    TimeDamage(targets, descs);
    double create = 1e30, damage = 1e30, formula = 1e30;
    // Interleaved repetitions, best of each: the machine may be shared.
    for (int r = 0; r < 5; ++r) {
        create = std::min(create, TimeCreateDestroy(f.root, objects));
        damage = std::min(damage, TimeDamage(targets, descs));
        formula = std::min(formula, TimeFormula(descs));
    }
    for (GameObject* o : targets) delete o;
    std::printf("game objects: create + destroy %d objects of one class: %.1f ns per object\n", kObjects,
                create * 1e9 / kObjects);
    std::printf("game objects: %d damage descriptions applied: %.1f ns per application\n", kDamageApplications,
                damage * 1e9 / kDamageApplications);
    std::printf("game objects: damage application / bare damage formula time ratio %.2f\n", damage / formula);
    return 0;
}
