// Command posts: 16 posts with 64 soldiers in their capture regions (four
// each, the owners and an enemy on every second post). Times one frame of
// every post's Run against the same 16 region gathers alone, and prints the
// ratio from Google Benchmark's own times (aim: at most 1.5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkTimes.h"
#include "Source/collision/CollisionManager.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaRuntime.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/world/TriggerRegionManager.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr int kPosts = 16;
constexpr int kUnitsPerPost = 4;

// Builds what the posts need in order of dependence: heaps, script and events, then teams,
// characters and collision, then the classes, and last the objects made from them.
struct World {
    EntitySoldierClass root{HashName("soldier")};
    std::unique_ptr<EntitySoldierClass> trooper;
    std::unique_ptr<CommandBuildingClass> postClass;
    std::vector<std::unique_ptr<CommandBuilding>> hosts;
    std::vector<std::unique_ptr<EntitySoldier>> units;
    // Borrowed from the hosts, so valid only while hosts holds the buildings.
    CommandPost* posts[kPosts] = {};

    World() {
        SetupLevelHeaps(false);
        OpenLuaState();
        EventManager::Init();
        CreateTeams();
        // One record for each of the 64 soldiers; the loop below takes one per unit and uses it
        // without a null check, so the counts must stay equal.
        CreateCharacters(kPosts * kUnitsPerPost);
        CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024));
        const Vector3 view(0, 0, 0);
        SetCollisionViewPositions(&view, 1);
        InitCommandPostTables();
        trooper.reset(static_cast<EntitySoldierClass*>(root.CreateDerivedClass(HashName("bench_post_trooper"))));
        trooper->SetProperty(GameObjectClass::kPropMaxHealth, "100000");
        trooper->Finish();
        postClass = std::make_unique<CommandBuildingClass>(HashName("bench_commandpost"));
        for (int p = 0; p < kPosts; ++p) {
            // Posts stand 40 apart from x = -320 to 280, so with the radius of 6 set below their
            // regions do not overlap.
            const Vector3 at(40.0f * static_cast<float>(p) - 320.0f, 0, 0);
            EntityDesc desc;
            desc.placement.Row(3) = at;
            auto* host = static_cast<CommandBuilding*>(postClass->CreateObject(desc));
            hosts.emplace_back(host);
            // Instance properties arrive as text and are set before Initialize.
            host->SetInstanceProperty(GameObject::kInstTeam, "1");
            host->SetInstanceProperty(CommandPost::kInstRadius, "6");
            host->Initialize();
            posts[p] = host->GetPost();
            for (int u = 0; u < kUnitsPerPost; ++u) {
                // Odd posts get one enemy as their first unit: 8 of the 64 soldiers are on team 2,
                // the rest on the posts' own team 1.
                const int team = (p & 1) != 0 && u == 0 ? 2 : 1;
                EntityDesc unit;
                // Units stand at x offsets -1.5 to 1.5 and z offset 1, at most about 1.8 from the
                // post and well inside its radius.
                unit.placement.Row(3) = at + Vector3(static_cast<float>(u) - 1.5f, 0, 1.0f);
                auto* s = static_cast<EntitySoldier*>(trooper->CreateObject(unit));
                s->SetTeam(team);
                s->SetDisguiseTeam(team);
                Character* c = Character::TakeFreeRecord();
                c->Setup(team, u"bench", -1);
                s->SetCharacter(c);
                units.emplace_back(s);
            }
        }
    }
    // Objects go before what they use: soldiers and buildings first, then posts, collision,
    // characters and teams, then the two classes, with events and Lua after them.
    ~World() {
        units.clear();
        hosts.clear();
        DeleteCommandPosts();
        DestroyCollisionManager();
        SetCollisionViewPositions(nullptr, 0);
        DestroyCharacters();
        DestroyTeams();
        trooper.reset();
        postClass.reset();
        EventManager::Shutdown();
        CloseLuaState();
        ClearAllThreadSchedules();
    }
};

// A pointer, so that main decides when the world is built and torn down, instead of leaving it to
// static destruction.
World* s_world = nullptr;

// Nothing is reset between iterations, so each frame carries on from the state the last one left
// in the posts and soldiers.
void BM_PostFrames(benchmark::State& state) {
    for (auto _ : state) {
        for (CommandPost* p : s_world->posts) benchmark::DoNotOptimize(p->Run(kDt));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PostFrames)->Unit(benchmark::kMicrosecond);

// The baseline: the same regions in the same order, with one buffer overwritten by each gather,
// and none of the posts' other work.
void BM_RegionGathers(benchmark::State& state) {
    GameObject* out[CommandPost::kMaxGathered];
    for (auto _ : state) {
        for (CommandPost* p : s_world->posts) benchmark::DoNotOptimize(GatherObjectsInRegion(p->GetCaptureRegion(), out, CommandPost::kMaxGathered));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RegionGathers)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    s_world = new World;
    // Every post sees its four units.
    GameObject* out[CommandPost::kMaxGathered];
    // Checked before timing, since regions that miss their soldiers would make both figures
    // meaningless. More than four is accepted, as a region may hold other objects too.
    for (CommandPost* p : s_world->posts)
        if (GatherObjectsInRegion(p->GetCaptureRegion(), out, CommandPost::kMaxGathered) < kUnitsPerPost) {
            std::printf("command posts: a post does not see its units\n");
            return 1;
        }
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    times.PrintRatio("command posts: 16 post frames / their 16 region gathers (aim <= 1.5)", "BM_PostFrames",
                     "BM_RegionGathers");
    // Comes after the last benchmark, as both reach the posts through s_world.
    delete s_world;
    return 0;
}
