// One frame of the mission rules (the spawn manager and every character's
// task) with 600 characters against 60, all of them alive at their posts.
// Prints the ratio of the costs per character (600 / 60), from Google
// Benchmark's own times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaRuntime.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/SoldierClasses.h"
#include "base/MemHeap.h"
#include "base/ThreadScheduler.h"

namespace {

// Builds a whole two-team mission in memory, steps it until the spawns have had time to happen,
// and then times further steps. Mission's constructor brings up the shared managers before the
// classes, teams and posts that go with them, and its destructor takes them down again. Frame is
// the one step used by both the warm-up and the timed loop. The managers are reached through
// static calls, so one Mission has to be gone before the next is made. main runs the timings first
// and then builds each size again to get the head counts it divides by.
constexpr float kDt = 1.0f / 30.0f;

class Mission {
public:
    explicit Mission(int characters) {
        SetupLevelHeaps(false);
        OpenLuaState();
        EventManager::Init();
        CreateTeams();
        CreateSpawnManager();
        soldierRoot_ = std::make_unique<EntitySoldierClass>(HashName("bench_soldier_root"));
        postRoot_ = std::make_unique<CommandBuildingClass>(HashName("bench_post_root"));
        postRoot_->SetProperty(CommandPostClass::kPropSpawnPointCount, "1");
        postRoot_->SetProperty(CommandPostClass::kPropSpawnPoint, "4 0 0 0");
        SpawnManager::SetMaxBotsPerTeam(1000);
        // Teams are indexed from 1, so the arrays have three entries and entry 0 stays null.
        for (int t = 1; t <= 2; ++t) {
            trooper_[t] = new EntitySoldierClass(soldierRoot_.get(), HashName(t == 1 ? "bench_oru" : "bench_ulm"));
            Team::GetByIndex(t)->AddClass(trooper_[t], 0, Team::kUnlimited);
            Team::GetByIndex(t)->SetReinforcementCount(Team::kUnlimited);
            EntityDesc desc;
            // The posts stand at x = -100 and x = 100, 200 units apart.
            desc.placement.Row(3) = Vector3(t == 1 ? -100.0f : 100.0f, 0, 0);
            post_[t] = static_cast<CommandBuilding*>(postRoot_->CreateObject(desc));
            post_[t]->SetTeam(t);
            post_[t]->Initialize();
            // Each team gets half: 600 gives 300, well under the limit of 1000 set above. An odd
            // count would lose one to the integer division.
            SpawnManager::Get()->SetUnitCount(t, characters / 2);
            SpawnManager::Get()->SetSpawnDelay(t, 1.0f, 0.0f);
        }
        LoadTeamSideNames();
        SpawnManager::Begin();
        FinishTeamSetup();
        // 400 frames of 1/30 s are about 13.3 s of mission time, against the spawn delay of 1.0
        // set above. This runs in the constructor, so none of it is timed.
        for (int i = 0; i < 400; ++i) Frame();   // everyone spawned
    }
    ~Mission() {
        // The soldiers can only be reached through their characters, so they go first, while the
        // characters still exist. A character without a unit has nothing to delete.
        for (int32_t i = 0; i < Character::GetCount(); ++i)
            if (Controllable* u = GetCharacter(i)->GetUnit()) delete u->GetEntity();
        DestroySpawnManager();
        for (int t = 1; t <= 2; ++t) {
            delete post_[t];
            // These classes were built on soldierRoot_, so they go before it.
            delete trooper_[t];
        }
        DeleteCommandPosts();
        DestroyTeams();
        // Reset by hand because members are otherwise destroyed after this body, when the event
        // manager and Lua are already shut down.
        soldierRoot_.reset();
        postRoot_.reset();
        EventManager::Shutdown();
        CloseLuaState();
        // As the game's unload: the schedules forget the tasks of objects in
        // the level heaps, which the next mission's set-up discards.
        ClearAllThreadSchedules();
    }
    void Frame() {
        SpawnManager::Get()->Run(kDt);
        for (int32_t i = 0; i < Character::GetCount(); ++i) GetCharacter(i)->Run(kDt);
    }
    int Alive() const {
        int n = 0;
        for (int32_t i = 0; i < Character::GetCount(); ++i) n += GetCharacter(i)->GetUnit() != nullptr ? 1 : 0;
        return n;
    }

private:
    std::unique_ptr<EntitySoldierClass> soldierRoot_;
    std::unique_ptr<CommandBuildingClass> postRoot_;
    EntitySoldierClass* trooper_[3] = {};
    CommandBuilding* post_[3] = {};
};


void BM_RulesFrame(benchmark::State& state) {
    // Set-up and warm-up happen here, outside the timed loop. m lives to the end of the function,
    // so the count read for the items is that of the running mission.
    Mission m(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        m.Frame();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(m.Alive());
    state.SetItemsProcessed(state.iterations() * Character::GetCount());
}
// The arguments become part of the names, "BM_RulesFrame/60" and "BM_RulesFrame/600", by which
// main looks the times up.
BENCHMARK(BM_RulesFrame)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);

// The characters and those alive of a mission of n characters.
struct MissionSize {
    int characters;
    int alive;
};

MissionSize SizeOf(int n) {
    Mission m(n);
    // Both numbers are read before m is destroyed, while its characters still exist.
    return {Character::GetCount(), m.Alive()};
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    // Microseconds per frame (the benchmark's unit) over its characters.
    const double small = times.Of("BM_RulesFrame/60"), large = times.Of("BM_RulesFrame/600");
    // Without both times there is no ratio, so it stops before building two more missions.
    if (small <= 0.0 || large <= 0.0) {
        std::printf("rules frame: not run\n");
        return 0;
    }
    const MissionSize s = SizeOf(60), l = SizeOf(600);
    // The factor 1e3 turns microseconds into nanoseconds: 120 us over 60 characters is 2000 ns
    // each.
    const double smallEach = small * 1e3 / s.characters, largeEach = large * 1e3 / l.characters;
    std::printf("rules frame: %d characters %.1f ns each, %d characters %.1f ns each, ratio per character 600/60 %.2f\n",
                s.alive, smallEach, l.alive, largeEach, largeEach / smallEach);
    return 0;
}
