// Bot-manned turrets. One ratio from Google Benchmark's times: one frame of
// 64 turrets on 8 armed buildings, each manned by a bot (every
// MountedTurret::Run and then its aimers' Aimer::Run, as their threads make
// them) against 64 soldiers' aimers run alone (Aimer::Run; aim at most 3).
// A soldier's own aimer is snapped (the soldier sets its aim points every
// frame, so its Run returns at once); the aimers timed are each soldier's
// aimer of the turrets' description, turning on their own, and the snapped
// ones are timed beside them for the record.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/Aimer.h"
#include "Source/collision/CollisionManager.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/EntityBuildingArmed.h"
#include "Source/posts/EntityBuildingArmedClass.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/TerrainFixture.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"

namespace {

// Sets up a small level with armed buildings, bots in their turrets and as many soldiers, then
// steps the turrets and aimers by hand with a fixed time step. The World constructor does all the
// building, and its order matters: heaps, collision, terrain and AI first, then classes, then the
// objects made from them. Objects have their threads stopped on creation, so only the frame
// methods called by the benchmarks advance them. Each frame method returns a sum of yaws, which
// gives the benchmark a result to keep. State carries over from one iteration to the next.
constexpr int kBuildings = 8;
constexpr int kSeats = 8;
constexpr int kTurrets = kBuildings * kSeats;
constexpr float kDt = 1.0f / 30.0f;

const char* const kSeatWords[kSeats] = {"turret1", "turret2", "turret3", "turret4",
                                        "turret5", "turret6", "turret7", "turret8"};

struct World {
    std::unique_ptr<EntityTerrain> terrain;
    GameModel towerModel;
    std::unique_ptr<WeaponCannonClass> gun;
    std::unique_ptr<EntityBuildingArmedClass> root, tower;
    std::unique_ptr<EntitySoldierClass> soldierRoot, trooper;
    std::vector<EntityBuildingArmed*> buildings;
    std::vector<MountedTurret*> turrets;
    std::vector<EntitySoldier*> soldiers;
    std::vector<Aimer*> soldierAimers;

    World() {
        SetupLevelHeaps(false);
        CreateCollisionManager(Vector3(-512, 0, -512), Vector3(512, 0, 512));
        LoadTerrainFromHeights(128, 2.0f, [](float, float) { return 0.0f; });
        terrain = std::make_unique<EntityTerrain>();
        SetupAI();
        // The pool is sized for all 64 turrets before the first building is created.
        MountedTurret::GetPool().SetCapacity(kTurrets);
        gun = std::make_unique<WeaponCannonClass>(HashName("bench_turret_gun"));
        gun->Finish();
        // The model is registered under the hash of the same string that the tower's geometry
        // property names further down. It is a member, so its address stays good for as long as
        // the world.
        towerModel.name = HashName("bench_tower");
        AddGameModel(&towerModel);
        root = std::make_unique<EntityBuildingArmedClass>(HashName("armedbuilding"));
        tower.reset(static_cast<EntityBuildingArmedClass*>(root->CreateDerivedClass(HashName("bench_tower"))));
        tower->SetProperty(EntityGeometryClass::kPropGeometry, "bench_tower");
        for (const char* word : kSeatWords) {
            // The limits follow the seat word inside the loop, so each of the eight seats is
            // followed by its own pair of limits.
            tower->SetProperty(EntityBuildingArmedClass::kPropTurretSeat, word);
            tower->SetProperty(MountedTurretClass::kPropYawLimits, "-120 120");
            tower->SetProperty(MountedTurretClass::kPropPitchLimits, "-10 40");
        }
        for (MountedTurretClass* t : tower->turretClasses)
            if (t != nullptr) {
                // The gun goes straight into the first weapon slot of each turret class, with the
                // count set to match. The classes hold a bare pointer; the world's unique_ptr owns
                // the gun.
                t->weaponClasses[0] = gun.get();
                t->weaponCount = 1;
            }
        for (int b = 0; b < kBuildings; ++b) {
            EntityDesc d;
            // Eight buildings stand 30 m apart, centred on x = 0: the first at -105, the last at 7
            // * 30 - 105 = 105.
            d.placement.Row(3) = Vector3(30.0f * static_cast<float>(b) - 105.0f, 0.0f, 40.0f);
            auto* building = static_cast<EntityBuildingArmed*>(tower->CreateObject(d));
            // A building that can't be created is skipped, and the run goes on with fewer turrets.
            // The line printed at the end of the constructor shows the real counts, which should
            // read 64, 8 and 64 for the ratios to mean what their labels say.
            if (building == nullptr) continue;
            building->StopThreads();   // the benchmark runs the steps itself
            buildings.push_back(building);
            // The look input varies with the seat: seat 4 gets 0.3 * 1 - 0.3 = 0 and 0.2 * 0 - 0.1
            // = -0.1.
            for (int i = 0; i < building->GetTurretCount(); ++i) {
                MountedTurret* t = building->GetTurret(i);
                Character* bot = Character::TakeFreeRecord();
                // With no free character record the turret stays without a bot but is still added
                // and timed. Otherwise the record is set up first, then seated, and only then is
                // the controller created.
                if (bot != nullptr) {
                    bot->Setup(1, u"gunner", -1);
                    t->SetCharacter(bot);
                    t->CreateController();
                }
                // Each bot turns its turret to its own bearing.
                t->SetLookInput(0.3f * static_cast<float>(i % 3) - 0.3f, 0.2f * static_cast<float>(i % 2) - 0.1f);
                turrets.push_back(t);
            }
        }
        soldierRoot = std::make_unique<EntitySoldierClass>(HashName("soldier"));
        trooper.reset(static_cast<EntitySoldierClass*>(soldierRoot->CreateDerivedClass(HashName("bench_gunner"))));
        trooper->Finish();
        for (int i = 0; i < kTurrets; ++i) {
            EntityDesc d;
            // Soldiers stand in four rows of 16, 2 m apart: x from -16 to 14 and z from 0 to 6,
            // well short of the buildings at z = 40.
            d.placement.Row(3) = Vector3(2.0f * static_cast<float>(i % 16) - 16.0f, 0.0f, 2.0f * static_cast<float>(i / 16));
            d.characterIndex = -1;
            if (auto* s = static_cast<EntitySoldier*>(trooper->CreateObject(d))) {
                s->StopThreads();
                s->SetAimPoint(s->GetPosition() + Vector3(5.0f, 2.0f, 30.0f));
                soldiers.push_back(s);
                // This extra aimer takes the first aimer description of the first turret class and
                // follows the soldier's own matrix, so the reference does the same kind of turning
                // as a turret's aimer. It is kept apart from the soldier's own aimer, which
                // SnappedSoldierAimers runs.
                if (auto* a = new (std::nothrow) Aimer(&tower->turretClasses[0]->aimerDescs[0], s, &s->GetMatrix(),
                                                       nullptr, nullptr))
                    soldierAimers.push_back(a);
            }
        }
        std::printf("%zu turrets on %zu buildings, %zu soldiers\n", turrets.size(), buildings.size(), soldiers.size());
    }
    // Each turret runs before its aimers, and one call is one frame for the whole set.
    float TurretFrame() {
        float sum = 0.0f;
        for (MountedTurret* t : turrets) {
            t->Run(kDt);
            for (int slot = 0; slot < MountedTurret::kMaxWeapons; ++slot) {
                Aimer* first = t->GetAimer(slot);
                // The chain may close on itself or end in null, and the loop handles both. With A
                // linked to B and B back to A it runs A, then B, then stops; an aimer linked to
                // itself runs once, and an empty slot runs nothing.
                for (Aimer* a = first; a != nullptr; a = a->GetNextInChain() != first ? a->GetNextInChain() : nullptr)
                    a->Run(kDt);
            }
            sum += t->GetYaw();
        }
        return sum;
    }
    float SoldierAimers() {
        float sum = 0.0f;
        for (Aimer* a : soldierAimers) {
            a->Run(kDt);
            sum += a->GetYaw();
        }
        return sum;
    }
    // Takes each soldier's aimer in slot 0 without a null check, so each soldier must have one
    // there.
    float SnappedSoldierAimers() {
        float sum = 0.0f;
        for (EntitySoldier* s : soldiers) {
            Aimer* a = s->GetAimer(0);
            a->Run(kDt);
            sum += a->GetYaw();
        }
        return sum;
    }
};

World& The() {
    static World w;
    return w;
}

void BM_BotTurretFrame(benchmark::State& state) {
    // The world is fetched before the timed loop, so neither its construction nor the lookup is
    // counted.
    World& w = The();
    for (auto _ : state) benchmark::DoNotOptimize(w.TurretFrame());
}
BENCHMARK(BM_BotTurretFrame);

void BM_SoldierAimers(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) benchmark::DoNotOptimize(w.SoldierAimers());
}
BENCHMARK(BM_SoldierAimers);

void BM_SnappedSoldierAimers(benchmark::State& state) {
    World& w = The();
    for (auto _ : state) benchmark::DoNotOptimize(w.SnappedSoldierAimers());
}
BENCHMARK(BM_SnappedSoldierAimers);

}  // namespace

int main(int argc, char** argv) {
    // Building the world here also puts its line of counts ahead of the benchmark table.
    The();
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("64 bot turrets' frame / 64 soldiers' turning aimers (aim <= 3)", "BM_BotTurretFrame",
                     "BM_SoldierAimers");
    times.PrintRatio("64 bot turrets' frame / 64 soldiers' own snapped aimers (no aim)", "BM_BotTurretFrame",
                     "BM_SnappedSoldierAimers");
    benchmark::Shutdown();
    return 0;
}
